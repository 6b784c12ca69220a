// HEX selector and display: digit face, stepping with wrap-around, keys and
// wheel, settings key, records and the shared dialog.
#include "frontpanel/fp_hex.h"

#include "core/sprachen.h"
#include "frontpanel/fp_colors.h"
#include "frontpanel/fp_colours.h"
#include "platform/dialogs.h"
#include "platform/ini.h"
#include "platform/stream.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

const QString ValueKey = QStringLiteral("Value");
constexpr int ButtonSize = 14;

// Background, a sunken frame and the digit centred at y = 3.
void PaintFace(QPainter& p, const QRect& area, const QString& text, TColor digit, TColor background) {
  p.fillRect(area, ToQColor(background));
  // Dark top and left edges with light bottom and right edges make the face look sunken.
  p.setPen(Qt::black);
  p.drawLine(area.topLeft(), area.topRight());
  p.drawLine(area.topLeft(), area.bottomLeft());
  p.setPen(Qt::white);
  p.drawLine(area.bottomLeft(), area.bottomRight());
  p.drawLine(area.topRight(), area.bottomRight());
  QFont font(QStringLiteral("Arial"));
  font.setBold(true);
  font.setPixelSize(17); // a cell 20 pixels high
  p.setFont(font);
  // The digit's pen comes from InkOn given both colours, not from the digit colour alone.
  p.setPen(InkOn(digit, background));
  // The text box starts 3 pixels below the top and is 20 pixels high whatever the area's height,
  // so on a taller face the digit sits near the top rather than in the middle.
  p.drawText(QRect(area.left(), area.top() + 3, area.width(), 20), Qt::AlignHCenter | Qt::AlignTop, text);
}

QToolButton* StepButton(QWidget* parent, const QString& text, int x, int y) {
  auto* b = new QToolButton(parent);
  b->setText(text);
  QFont font = b->font();
  font.setBold(true);
  b->setFont(font);
  b->setAutoRaise(true);
  // The buttons never take the focus themselves; their click handlers give it to the element, so
  // the highlighted face and the key handling stay with the element.
  b->setFocusPolicy(Qt::NoFocus);
  b->setGeometry(x, y, ButtonSize, ButtonSize);
  return b;
}

} // namespace

QString HexDigitText(int value) {
  // Values 10 to 15 become letters by their offset from 'A', so 12 gives 'A' + 2 = 'C'. Anything
  // else goes through decimal text cut to two characters, so 123 shows "12" and -5 shows "-5".
  if (value >= 10 && value <= 15) return QString(QLatin1Char(char('A' + value - 10)));
  return QString::number(value).left(2);
}

THexInput::THexInput(QWidget* parent) : TFP_Element(parent) {
  // The element is 27 by 41 pixels. That is a face of 41 - 14 - 1 = 26 pixels above two 14-pixel
  // step buttons at y = 27, which end exactly at the bottom edge.
  resize(27, 41);
  Hint = Tr("Einsteller (HEX)", "HEX selector");
  setFocusPolicy(Qt::StrongFocus);
  // Plus spans x 0..13 and minus spans x 13..26, so they share one pixel column and together fill
  // the 27-pixel width.
  plus_ = StepButton(this, QStringLiteral("+"), 0, 27);
  minus_ = StepButton(this, QStringLiteral("-"), 13, 27);
  // A click gives the element the keyboard focus first.
  connect(plus_, &QToolButton::clicked, this, [this] {
    // Focus is only asked for while the element can take it; the step happens either way.
    if (isEnabled() && isVisible()) setFocus(Qt::MouseFocusReason);
    Step(1);
  });
  connect(minus_, &QToolButton::clicked, this, [this] {
    if (isEnabled() && isVisible()) setFocus(Qt::MouseFocusReason);
    Step(-1);
  });
}

void THexInput::SetStand(int v) {
  // Only values one step outside the range wrap. With the hex range -1 becomes 15 and 16 becomes
  // 0; with the decimal range 10 becomes 0. Anything further out is stored unchanged, so callers
  // with outside values clamp first, as LoadState does.
  const int max = Maximum();
  if (v == -1) v = max;
  if (v == max + 1) v = 0;
  stand_ = v;
  update();
}

// Stepping relies on SetStand's wrap, so a step up from the top goes to 0 and a step down from 0
// goes to the top.
void THexInput::Step(int direction) { SetStand(stand_ + direction); }

void THexInput::SetDezimal(bool on) {
  decimal_ = on;
  // Only the shown value is brought down here; the start value is not touched, which is why
  // Execute sets the start value after the range.
  if (on && stand_ > 9) SetStand(9);
}

// The start value is clamped to the current range. A start of 12 stays 12 with the hex range and
// becomes 9 with the decimal range.
void THexInput::SetStartValue(int v) { start_ = std::clamp(v, 0, Maximum()); }

void THexInput::SetColours(TColor zeichen, TColor bk) {
  zeichen_ = zeichen;
  bk_ = bk;
  update();
}

void THexInput::paintEvent(QPaintEvent*) {
  QPainter p(this);
  PaintBackground(p);
  // With the keyboard focus the face takes the highlight colours, which is why the focus events
  // repaint.
  const bool focused = hasFocus();
  // The face leaves out the bottom 15 pixels where the step buttons sit.
  PaintFace(p, QRect(0, 0, width(), height() - ButtonSize - 1), HexDigitText(stand_),
            focused ? clHighlightText : zeichen_, focused ? clHighlight : bk_);
}

void THexInput::keyPressEvent(QKeyEvent* event) {
  // Keys that StepByKey does not consume go on to the base class.
  if (!StepByKey(*event)) TFP_Element::keyPressEvent(event);
}

// Every wheel event is handed to StepByWheel and none is passed on.
void THexInput::wheelEvent(QWheelEvent* event) { StepByWheel(*event); }

void THexInput::SaveState(TIniFile& ini, const QString& prefix) {
  // The section is the prefix and the caption joined by a dot. Two selectors with the same caption
  // under one prefix therefore share a value, and after a rename the old section is no longer
  // read.
  ini.WriteInteger(prefix + QLatin1Char('.') + Caption(), ValueKey, stand_);
}

// A value outside the range is taken to its nearest end.
bool THexInput::LoadState(TIniFile& ini, const QString& prefix, bool onlyTest) {
  const QString section = prefix + QLatin1Char('.') + Caption();
  // In test mode the method only reports whether the key exists; nothing is changed.
  if (onlyTest) return ini.ValueExists(section, ValueKey);
  // A missing key falls back to the start value.
  SetStand(std::clamp(ini.ReadInteger(section, ValueKey, start_), 0, Maximum()));
  return true;
}

void THexInput::SaveToStream(TWriter& writer) {
  // Fields are written in the order LoadFromStream reads them.
  TFP_Element::SaveToStream(writer);
  writer.WriteRawInt32(zeichen_);
  writer.WriteRawInt32(bk_);
  writer.WriteInteger(start_);
  writer.WriteBoolean(decimal_);
}

void THexInput::LoadFromStream(TReader& reader, int fileVersion) {
  TFP_Element::LoadFromStream(reader, fileVersion);
  zeichen_ = reader.ReadRawInt32();
  bk_ = reader.ReadRawInt32();
  const int start = reader.ReadInteger();
  // Records before version 3 carry no range flag and load with the hex range.
  decimal_ = fileVersion >= 3 ? reader.ReadBoolean() : false;
  // The start value is applied after the range flag so that it is clamped against the right range;
  // the shown value then begins at it.
  SetStartValue(start);
  SetStand(start_);
}

void THexInput::EditProperties() {
  THexInputDlg dialog(true, this);
  dialog.Execute(*this);
}

THexDisplay::THexDisplay(QWidget* parent) : TFP_Element(parent) {
  resize(21, 26);
  Hint = QStringLiteral("HEX-Display");
}

void THexDisplay::SetColours(TColor zeichen, TColor bk) {
  zeichen_ = zeichen;
  bk_ = bk;
  update();
}

void THexDisplay::paintEvent(QPaintEvent*) {
  // Clearing the flag lets the next SetStand ask for a repaint again. Changes made before this
  // paint are covered by the one pending update.
  dirty_ = false;
  QPainter p(this);
  // The face covers the whole area, so no background is painted first.
  PaintFace(p, rect(), HexDigitText(stand_), zeichen_, bk_);
}

void THexDisplay::SaveToStream(TWriter& writer) {
  TFP_Element::SaveToStream(writer);
  writer.WriteRawInt32(zeichen_);
  writer.WriteRawInt32(bk_);
}

void THexDisplay::LoadFromStream(TReader& reader, int fileVersion) {
  TFP_Element::LoadFromStream(reader, fileVersion);
  // The first colour is read into a local because the order in which function arguments are
  // evaluated is unspecified, and reading both inside the call could swap them.
  const TColor zeichen = reader.ReadRawInt32();
  SetColours(zeichen, reader.ReadRawInt32());
}

void THexDisplay::EditProperties() {
  THexInputDlg dialog(false, this);
  dialog.Execute(*this);
}

namespace {

// The digit "8" in the dialog's colours.
class TPreview final : public QWidget {
public:
  // The preview holds references to the dialog's colour fields, so update() after a change
  // repaints it with the current colours.
  TPreview(const TColor& digit, const TColor& background, QWidget* parent)
      : QWidget(parent), digit_(digit), background_(background) {
    setFixedSize(21, 26);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    PaintFace(p, rect(), QStringLiteral("8"), digit_, background_);
  }

private:
  const TColor& digit_;
  const TColor& background_;
};

} // namespace

THexInputDlg::THexInputDlg(bool selector, QWidget* parent) : QDialog(parent) {
  setWindowTitle(selector ? Tr("HEX", "HEX Selector") : QStringLiteral("HEX-Display"));
  auto* colours = new QGroupBox(Tr("Farben", "Colours"), this);
  auto* colourLayout = new QGridLayout(colours);
  S_Zeichen = new QPushButton(colours);
  S_Zeichen->setObjectName(QStringLiteral("S_Zeichen"));
  S_BK = new QPushButton(colours);
  S_BK->setObjectName(QStringLiteral("S_BK"));
  for (QPushButton* b : {S_Zeichen, S_BK})
    b->setFixedSize(24, 24);
  colourLayout->addWidget(new QLabel(Tr("Zeichenfarbe:", "Digit"), colours), 0, 0);
  colourLayout->addWidget(S_Zeichen, 0, 1);
  colourLayout->addWidget(new QLabel(Tr("Hintergrund:", "Background"), colours), 1, 0);
  colourLayout->addWidget(S_BK, 1, 1);
  connect(S_Zeichen, &QPushButton::clicked, this, [this] {
    // The picker edits the dialog's copy of the colour; the element only changes on OK in Execute.
    if (PickElementColor(zeichen_, this)) ShowColours();
  });
  connect(S_BK, &QPushButton::clicked, this, [this] {
    if (PickElementColor(bk_, this)) ShowColours();
  });

  auto* preview = new QGroupBox(Tr("Vorschau", "Preview"), this);
  // The preview is bound to this dialog's zeichen_ and bk_ and is destroyed with the dialog as its
  // child.
  S_Vorschau = new TPreview(zeichen_, bk_, preview);
  (new QVBoxLayout(preview))->addWidget(S_Vorschau, 0, Qt::AlignCenter);

  auto* presets = new QGroupBox(Tr("Vorgaben", "Presets"), this);
  auto* presetLayout = new QVBoxLayout(presets);
  struct TPreset {
    // Button points at the dialog field that the loop fills, so each preset button stays reachable
    // by its field afterwards.
    QPushButton** Button;
    const char* Name;
    const char *German, *English;
    TColor Digit, Background;
  };
  const TPreset table[] = {{&B_LCD, "B_LCD", "L&CD", "L&CD", clBlack, clBtnShadow},
                           {&B_LCDLight, "B_LCDLight", "LC&D light", "LC&D light", 0x808000, 0x09EAB7},
                           {&B_LEDRot, "B_LEDRot", "LED &rot", "LED &red", 0x0000FF, 0x000040},
                           {&B_LEDGruen, "B_LEDGruen", "LED grü&n", "LED &green", 0x00FF00, 0x004000}};
  for (const TPreset& t : table) {
    *t.Button = new QPushButton(Tr(t.German, t.English), presets);
    (*t.Button)->setObjectName(QLatin1String(t.Name));
    presetLayout->addWidget(*t.Button);
    // The colours are copied into the lambda because the table is a local that is gone once the
    // constructor returns.
    const TColor digit = t.Digit, background = t.Background;
    connect(*t.Button, &QPushButton::clicked, this, [this, digit, background] {
      zeichen_ = digit;
      bk_ = background;
      ShowColours();
    });
  }

  DefaultGroup = new QGroupBox(QStringLiteral("Default"), this);
  Default = new QSpinBox(DefaultGroup);
  Default->setObjectName(QStringLiteral("Default"));
  Default->setRange(0, 15);
  (new QVBoxLayout(DefaultGroup))->addWidget(Default);
  RangeGroup = new QGroupBox(Tr("Bereich", "Range"), this);
  auto* rangeLayout = new QVBoxLayout(RangeGroup);
  RB09 = new QRadioButton(QStringLiteral("0...9"), RangeGroup);
  RB09->setObjectName(QStringLiteral("RB09"));
  RB15 = new QRadioButton(QStringLiteral("0...15"), RangeGroup);
  RB15->setObjectName(QStringLiteral("RB15"));
  rangeLayout->addWidget(RB09);
  rangeLayout->addWidget(RB15);
  // Lowering the maximum also brings a larger value in the spin box down to 9.
  connect(RB09, &QRadioButton::toggled, this, [this](bool on) { Default->setMaximum(on ? 9 : 15); });
  // The display has no start value or range, so both groups are hidden for it.
  DefaultGroup->setVisible(selector);
  RangeGroup->setVisible(selector);

  auto* top = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  left->addWidget(colours);
  left->addWidget(preview);
  auto* right = new QVBoxLayout;
  right->addWidget(presets);
  right->addWidget(DefaultGroup);
  right->addWidget(RangeGroup);
  top->addLayout(left);
  top->addLayout(right);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  Common = std::make_unique<TElementDlgParts>(*this, *layout);
}

void THexInputDlg::ShowColours() {
  ShowPanelColour(*S_Zeichen, zeichen_);
  ShowPanelColour(*S_BK, bk_);
  S_Vorschau->update();
}

bool THexInputDlg::Execute(THexInput& element) {
  // The dialog works on copies of the colours; the element is only written after OK.
  zeichen_ = element.ZeichenFarbe();
  bk_ = element.BKFarbe();
  ShowColours();
  (element.Dezimal() ? RB09 : RB15)->setChecked(true);
  // The maximum is set explicitly because checking a button that is already checked emits no
  // toggled signal.
  Default->setMaximum(element.Maximum());
  Default->setValue(element.StartValue());
  Common->Show(element);
  if (ShowModal(*this) != mrOk) return false;
  Common->Take(element);
  element.SetColours(zeichen_, bk_);
  // The range is set before the start value so that SetStartValue clamps against the new range.
  element.SetDezimal(RB09->isChecked());
  element.SetStartValue(Default->value());
  // In user-edit mode the shown value jumps to the new start at once; otherwise it changes when
  // ApplyState runs.
  if (element.UserEdit()) element.SetStand(element.StartValue());
  return true;
}

bool THexInputDlg::Execute(THexDisplay& element) {
  zeichen_ = element.ZeichenFarbe();
  bk_ = element.BKFarbe();
  ShowColours();
  Common->Show(element);
  if (ShowModal(*this) != mrOk) return false;
  Common->Take(element);
  element.SetColours(zeichen_, bk_);
  return true;
}
