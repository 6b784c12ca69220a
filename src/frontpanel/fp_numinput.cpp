// Numeric input element: typing, accepting, the default at start, the settings
// key "Value", record and dialog.
#include "frontpanel/fp_numinput.h"

#include "core/sprachen.h"
#include "frontpanel/fp_colours.h"
#include "platform/dialogs.h"
#include "platform/ini.h"
#include "platform/stream.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Key holding the value inside the element's own section of the settings file.
const QString ValueKey = QStringLiteral("Value");

// The accept button's glyph: a return arrow.
QIcon ReturnGlyph() {
  // On a transparent 12 by 12 image, a stroke runs down the right side and then left along y 8,
  // ending in a filled arrowhead that points left.
  QImage glyph(12, 12, QImage::Format_ARGB32_Premultiplied);
  glyph.fill(Qt::transparent);
  QPainter p(&glyph);
  p.setPen(QPen(Qt::black, 1.5));
  p.drawLine(QPointF(10, 1), QPointF(10, 8));
  p.drawLine(QPointF(10, 8), QPointF(3, 8));
  p.setBrush(Qt::black);
  p.drawPolygon(QPolygonF({QPointF(1, 8), QPointF(5, 5), QPointF(5, 11)}));
  p.end();
  return GlyphIcon(glyph, clBtnFace);
}

} // namespace

TNumEingabe::TNumEingabe(QWidget* parent)
    : TFP_Element(parent), field_(new QLineEdit(this)), button_(new QToolButton(this)) {
  field_->setFont(QFont(QStringLiteral("Arial")));
  field_->installEventFilter(this);
  button_->setIcon(ReturnGlyph());
  // The button never takes focus, so clicking it leaves the caret in the field.
  button_->setFocusPolicy(Qt::NoFocus);
  connect(button_, &QToolButton::clicked, this, [this] { AcceptInput(); });
  connect(field_, &QLineEdit::returnPressed, this, [this] { AcceptInput(); });
  // textEdited comes only from user edits, not from setText, so ShowValue does not trigger it.
  // Until the next accept the field shows the editing look.
  connect(field_, &QLineEdit::textEdited, this, [this] {
    accepted_ = false;
    ApplyLook(true);
  });
  resize(100, 20);
  // Shows the default without storing it in wert_ or calling OnSetWert; ApplyState does that at
  // start.
  ShowValue(Defaultwert);
  Hint = Tr("Numerische Eingabe", "Numeric input");
}

void TNumEingabe::resizeEvent(QResizeEvent*) {
  // The button takes a fixed 18-pixel strip at the right and the field gets the rest. The field
  // font follows the height less 4 pixels, at least 1, so a 20-pixel element uses a 16-pixel font.
  field_->setGeometry(0, 0, std::max(0, width() - 18), height());
  button_->setGeometry(width() - 18, 0, 18, height());
  QFont font = field_->font();
  font.setPixelSize(std::max(1, height() - 4));
  field_->setFont(font);
}

// Typing after an accepted value replaces it (keys that type nothing leave it,
// since the next start takes the field's text); the focus removes the selection;
// a double-click opens the properties as on any element.
bool TNumEingabe::eventFilter(QObject* watched, QEvent* event) {
  if (watched == field_ && event->type() == QEvent::KeyPress) {
    const QString typed = static_cast<QKeyEvent*>(event)->text();
    if (accepted_ && !typed.isEmpty() && typed.front().isPrint()) {
      // The filter returns false, so the key still reaches the field after the clear and the typed
      // character becomes the first one of the new text.
      field_->clear();
      accepted_ = false;
    }
  } else if (watched == field_ && event->type() == QEvent::FocusIn) {
    field_->deselect();
  } else if (watched == field_ && event->type() == QEvent::MouseButtonDblClick) {
    // Consumed here, so the field does not also select a word.
    mouseDoubleClickEvent(static_cast<QMouseEvent*>(event));
    return true;
  }
  return false;
}

void TNumEingabe::ApplyLook(bool editing) {
  // The editing look is always black on white; accepted values use the element's own colours.
  if (editing)
    SetWidgetColours(*field_, clWhite, clBlack);
  else
    SetWidgetColours(*field_, background_, text_);
}

void TNumEingabe::SetColors(TColor background, TColor text) {
  background_ = background;
  text_ = text;
  ApplyLook(false);
}

void TNumEingabe::ShowValue(double value) {
  field_->setText(FloatToStrPoint(value));
  ApplyLook(false);
  // Set after setText; since setText does not emit textEdited, the flag is not reset again.
  accepted_ = true;
}

// Accepting, the start and loaded state all pass here, so OnSetWert, when set, fires for each of
// them.
void TNumEingabe::TakeOver(double value) {
  wert_ = value;
  ShowValue(value);
  if (OnSetWert) OnSetWert(*this);
}

void TNumEingabe::AcceptInput() { TakeOver(double(StrToFloatPoint(field_->text()))); }

void TNumEingabe::ApplyState() { TakeOver(Defaultwert); }

void TNumEingabe::SaveState(TIniFile& ini, const QString& prefix) {
  // One section per element, named by prefix, a dot and the caption.
  ini.WriteFloat(prefix + QLatin1Char('.') + Caption(), ValueKey, wert_);
}

bool TNumEingabe::LoadState(TIniFile& ini, const QString& prefix, bool onlyTest) {
  const QString section = prefix + QLatin1Char('.') + Caption();
  // With onlyTest nothing changes; the answer is only whether the key exists.
  if (onlyTest) return ini.ValueExists(section, ValueKey);
  // A missing key reads as 0.0 and is still taken over.
  TakeOver(ini.ReadFloat(section, ValueKey, 0.0));
  return true;
}

void TNumEingabe::SaveToStream(TWriter& writer) {
  // The order must match LoadFromStream.
  TFP_Element::SaveToStream(writer);
  writer.WriteInteger(width());
  writer.WriteInteger(height());
  writer.WriteRawDouble(Defaultwert);
  writer.WriteRawInt32(background_);
  writer.WriteRawInt32(text_);
}

void TNumEingabe::LoadFromStream(TReader& reader, int fileVersion) {
  TFP_Element::LoadFromStream(reader, fileVersion);
  const int w = reader.ReadInteger();
  const int h = reader.ReadInteger();
  // The minimum width of 20 leaves the field at least 2 pixels beside the 18-pixel button.
  resize(std::clamp(w, 20, 4000), std::clamp(h, 8, 4000));
  Defaultwert = reader.ReadRawDouble();
  background_ = reader.ReadRawInt32();
  text_ = reader.ReadRawInt32();
  // Only shows the default; wert_ stays unchanged until ApplyState.
  ShowValue(Defaultwert);
}

void TNumEingabe::EditProperties() {
  TNumEingabe_Dlg dialog(this);
  dialog.Execute(*this);
}

TNumEingabe_Dlg::TNumEingabe_Dlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(Tr("Numerische Eingabe", "Numeric input"));
  E_Default = new QLineEdit(this);
  E_Default->setObjectName(QStringLiteral("E_Default"));
  P_BK = new QPushButton(this);
  P_BK->setObjectName(QStringLiteral("P_BK"));
  P_Font = new QPushButton(this);
  P_Font->setObjectName(QStringLiteral("P_Font"));
  // Colours are edited on the dialog's own copies, and the element gets them only after OK.
  connect(P_BK, &QPushButton::clicked, this, [this] { ChooseColour(background_); });
  connect(P_Font, &QPushButton::clicked, this, [this] { ChooseColour(text_); });
  // A read-only sample shown in the chosen colours.
  E_Vorschau = new QLineEdit(QStringLiteral("1.475"), this);
  E_Vorschau->setReadOnly(true);

  auto* defaults = new QGroupBox(Tr("Vorgabewert", "Default value"), this);
  (new QVBoxLayout(defaults))->addWidget(E_Default);
  auto* colours = new QGroupBox(Tr("Farben", "Colours"), this);
  auto* colourForm = new QFormLayout(colours);
  colourForm->addRow(Tr("Hintergrund:", "Background:"), P_BK);
  colourForm->addRow(Tr("Text:", "Text:"), P_Font);
  auto* preview = new QGroupBox(Tr("Vorschau", "Preview"), this);
  (new QVBoxLayout(preview))->addWidget(E_Vorschau);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(defaults);
  layout->addWidget(colours);
  layout->addWidget(preview);
  Common = std::make_unique<TElementDlgParts>(*this, *layout);
}

void TNumEingabe_Dlg::ChooseColour(TColor& colour) {
  if (PickElementColor(colour, this)) ShowColours();
}

void TNumEingabe_Dlg::ShowColours() {
  ShowPanelColour(*P_BK, background_);
  ShowPanelColour(*P_Font, text_);
  SetWidgetColours(*E_Vorschau, background_, text_);
}

bool TNumEingabe_Dlg::Execute(TNumEingabe& element) {
  E_Default->setText(FloatToStrPoint(element.Defaultwert));
  background_ = element.BKFarbe();
  text_ = element.ZeichenFarbe();
  ShowColours();
  // The shared parts are filled before the dialog runs and read back by Take only after OK.
  Common->Show(element);
  if (ShowModal(*this) != QDialog::Accepted) return false;
  Common->Take(element);
  element.Defaultwert = double(StrToFloatPoint(E_Default->text()));
  element.SetColors(background_, text_);
  // The field shows the new default at once only when element.UserEdit() is true.
  if (element.UserEdit()) element.ShowValue(element.Defaultwert);
  return true;
}
