// Numeric display: autorange, the number in character cells that repaint only
// where the text changed, the record and the property dialog.
#include "frontpanel/fp_numdisplay.h"

#include "core/sprachen.h"
#include "frontpanel/fp_colours.h"
#include "platform/codec.h"
#include "platform/dialogs.h"
#include "platform/stream.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Upper bound for both digit counts. The setters, the loader and the dialog's spin boxes all hold
// VorKomma and NachKomma within it.
constexpr int MaxDigits = 12;
// The paint draws BorderWidth + 1 rings of frame lines, and the character cells and the unit area
// start 2 pixels inside the frame.
constexpr int BorderWidth = 1;

// A font colour and a background colour, the pair a preset button on the style page applies; the
// font name, size and style are left alone.
struct TPreset {
  TColor Font, Background;
};
// The four presets behind the style page's buttons B_LCD, B_LEDRot, B_LEDGruen and B_LCDLight.
constexpr TPreset LCD{clBlack, clBtnShadow}, LEDRot{0x0000FF, 0x000040}, LEDGruen{0x00FF00, 0x004000},
    LCDLight{0x808000, 0x09EAB7};

// Text starts a tenth of the height below the top. A 32-pixel display puts that top at 3, and the
// baseline lies that far down plus the font ascent.
int TextTop(int height) { return height / 10; }

} // namespace

// The four style flags map one to one onto the Qt font flags. A height of 0 still gives a 1-pixel
// font.
QFont ElementFont(const TFont& font) {
  QFont q(font.Name);
  q.setPixelSize(std::max(1, std::abs(font.Height)));
  q.setBold(font.Style & fsBold);
  q.setItalic(font.Style & fsItalic);
  q.setUnderline(font.Style & fsUnderline);
  q.setStrikeOut(font.Style & fsStrikeOut);
  return q;
}

// The range of plus or minus 1000 keeps any result inside int16_t, so the cast cannot wrap, and
// the sign of the height is kept.
int16_t SaneFontHeight(int height) { return int16_t(std::clamp(height, -1000, 1000)); }

// Stops at the first text that fails, so only one warning appears even when several fields fail.
// The converted bytes are thrown away and only the ok flag counts. With no parent the message box
// gets an empty title.
bool StorableTexts(const std::vector<TStoredText>& texts, QWidget* parent) {
  for (const TStoredText& t : texts) {
    bool ok = true;
    ToCp1252(t.Text, &ok);
    if (ok) continue;
    MessageDlg(Tr("\"%1\" enthält Zeichen, die hier nicht gespeichert werden können (nur Windows-1252):\r%2",
                  "\"%1\" holds characters that can't be stored here (Windows-1252 only):\r%2")
                   .arg(t.Field, t.Text),
               parent ? parent->windowTitle() : QString(), TMsgIcon::Warning);
    return false;
  }
  return true;
}

// Without autorange the unit is returned as given. With it, the loop keeps overwriting, so the
// largest step whose threshold the magnitude reaches wins, and the sign stays in the scaled value.
// Examples: 0.0042 passes n, µ and m, giving 4.2 and "m"; -2500 gives -2.5 and "k"; 3e-12 reaches
// no step and keeps the pico start, 3 and "p"; 2e12 gives 2000 and "G".
TDisplayText FormatDisplay(double value, uint8_t format, int vorKomma, int nachKomma, const QString& unit,
                           bool autorange) {
  if (!autorange) return {FormatExtended(format, vorKomma, nachKomma, value), unit};
  // Divided in the extended format, as the stored displays were.
  const Extended v = value, a = std::fabs(v);
  Extended scaled = v / 1e-12L;
  const char* prefix = "p";
  struct TStep {
    Extended From;
    const char* Prefix;
  };
  static constexpr TStep Steps[] = {{1e-9L, "n"}, {1e-6L, "µ"}, {1e-3L, "m"}, {1.0L, ""},
                                    {1e3L, "k"},  {1e6L, "M"},  {1e9L, "G"}};
  for (const TStep& s : Steps)
    if (a >= s.From) {
      scaled = v / s.From;
      prefix = s.Prefix;
    }
  // Magnitudes at or below 1e-12, zero included, show as a plain 0 with the bare unit instead of a
  // pico-scaled remainder, so 5e-13 shows 0.
  if (a <= 1e-12L) {
    scaled = 0;
    prefix = "";
  }
  return {FormatExtended(format, vorKomma, nachKomma, double(scaled)), QString::fromUtf8(prefix) + unit};
}

// The font must be converted before the cell width is measured, and the cell width before the
// first Refresh formats and paints.
TNumDisplay::TNumDisplay(QWidget* parent) : TFP_Element(parent) {
  qfont_ = ElementFont(font_);
  resize(154, 32);
  ComputeCellWidth();
  Hint = QStringLiteral("Display");
  Refresh();
}

// Every character of the number, comma and sign included, gets one cell as wide as the widest
// digit plus ten percent, truncated and at least 1. A widest advance of 11 pixels gives a 12-pixel
// cell.
void TNumDisplay::ComputeCellWidth() {
  const QFontMetrics metrics(qfont_);
  int widest = 0;
  for (char d = '0'; d <= '9'; ++d)
    widest = std::max(widest, metrics.horizontalAdvance(QLatin1Char(d)));
  cell_ = std::max(1, int(widest * 1.1));
}

// Recomputes from the same font, so the cell width does not follow the widget size; a resize only
// gives the unit more or less room at the right.
void TNumDisplay::resizeEvent(QResizeEvent*) { ComputeCellWidth(); }

// Cell k starts half a cell short of (k + 1) cells from the left edge. With a 12-pixel cell, k = 0
// spans x 6 to 17 and k = 1 spans 18 to 29. Vertically the cell fills the inside of the frame.
QRect TNumDisplay::CharCell(int k) const {
  const int x = -(cell_ / 2) + (k + 1) * cell_;
  return QRect(QPoint(x, BorderWidth + 2), QPoint(x + cell_ - 1, height() - BorderWidth - 2));
}

// The unit begins one empty cell after the number's cells and runs to the right frame. With a
// 12-pixel cell and 5 characters it starts at x = 78.
QRect TNumDisplay::UnitArea(int textLength) const {
  const int x = -(cell_ / 2) + (textLength + 2) * cell_;
  return QRect(QPoint(x, BorderWidth + 2), QPoint(width() - BorderWidth - 1, height() - BorderWidth - 2));
}

// value_ is stored even in text mode, so leaving text mode shows the latest value.
void TNumDisplay::SetNDValue(double value) {
  value_ = value;
  if (textMode_) return;
  const TDisplayText text = FormatDisplay(value, format_, vorKomma_, nachKomma_, einheit_, autorange_);
  if (text.Number == shownNumber_ && text.Unit == shownUnit_) return;
  // The region collects only the cells whose character changed or that exist in just one of the
  // old and new texts.
  QRegion dirty;
  const qsizetype longest = std::max(text.Number.size(), shownNumber_.size());
  for (qsizetype k = 0; k < longest; ++k)
    if (k >= text.Number.size() || k >= shownNumber_.size() || text.Number[k] != shownNumber_[k])
      dirty += CharCell(int(k));
  // When the length changes the unit moves, so the area is taken from the shorter length to cover
  // both the old and the new unit position. For example, "9,75" to "10,25" repaints cells 0 to 4
  // and the unit area from after cell 4 onward.
  if (text.Unit != shownUnit_ || text.Number.size() != shownNumber_.size())
    dirty += UnitArea(int(std::min(text.Number.size(), shownNumber_.size())));
  // The shown texts are updated even while the display is switched off, so switching it on paints
  // the current value.
  shownNumber_ = text.Number;
  shownUnit_ = text.Unit;
  if (on_) update(dirty);
}

// Unlike SetNDValue, this always repaints the whole widget. The format, digit, unit and look
// setters need that, since every cell can move.
void TNumDisplay::Refresh() {
  const TDisplayText text = FormatDisplay(value_, format_, vorKomma_, nachKomma_, einheit_, autorange_);
  shownNumber_ = text.Number;
  shownUnit_ = text.Unit;
  update();
}

void TNumDisplay::SetNDFormat(uint8_t format) {
  format_ = format;
  Refresh();
}

// Counts outside 0..MaxDigits are clamped, not rejected.
void TNumDisplay::SetNDVorKomma(int digits) {
  vorKomma_ = std::clamp(digits, 0, MaxDigits);
  ComputeCellWidth();
  Refresh();
}

void TNumDisplay::SetNDNachKomma(int digits) {
  nachKomma_ = std::clamp(digits, 0, MaxDigits);
  ComputeCellWidth();
  Refresh();
}

void TNumDisplay::SetNDEinheit(const QString& unit) {
  // The unit is cut to 255 characters, the length the record stores.
  einheit_ = unit.left(255);
  ComputeCellWidth();
  Refresh();
}

// Only repaints; the formatted texts are left as they are.
void TNumDisplay::SetNDEingeschaltet(bool on) {
  on_ = on;
  update();
}

// The user text is drawn only in text mode; the number texts are untouched.
void TNumDisplay::SetNDUserText(const QString& text) {
  userText_ = text;
  update();
}

void TNumDisplay::SetAutorange(bool on) {
  autorange_ = on;
  Refresh();
}

// Refresh also recomputes the number texts, which SetNDValue skipped while text mode was on.
void TNumDisplay::SetTextMode(bool on) {
  textMode_ = on;
  Refresh();
}

// qfont_ must be rebuilt before ComputeCellWidth, since the measuring uses qfont_.
void TNumDisplay::SetLook(const TFont& font, TColor background) {
  font_ = font;
  qfont_ = ElementFont(font);
  background_ = background;
  ComputeCellWidth();
  Refresh();
}

void TNumDisplay::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  PaintBackground(painter);
  const int w = width(), h = height();
  // The background colour covers whatever PaintBackground drew. The two rings of frame lines that
  // follow, black on top and left and white on bottom and right, give a sunken edge.
  painter.fillRect(rect(), ToQColor(background_));
  for (int i = 0; i <= BorderWidth; ++i) {
    painter.setPen(Qt::black);
    painter.drawLine(i, i, w - 1 - i, i);
    painter.drawLine(i, i, i, h - 1 - i);
    painter.setPen(Qt::white);
    painter.drawLine(i, h - 1 - i, w - 1 - i, h - 1 - i);
    painter.drawLine(w - 1 - i, i, w - 1 - i, h - 1 - i);
  }
  // Switched off, the display shows only its background and frame.
  if (!on_) return;
  painter.setFont(qfont_);
  painter.setPen(InkOn(font_.Color, background_));
  const int baseline = TextTop(h) + QFontMetrics(qfont_).ascent();
  if (textMode_) {
    // Text mode centres the user text horizontally. A text wider than the widget gets a negative x
    // and is cut off at both sides.
    const int x = (w - QFontMetrics(qfont_).horizontalAdvance(userText_)) / 2;
    painter.drawText(x, baseline, userText_);
    return;
  }
  // Each character is drawn at its own cell, so the cells that SetNDValue repaints line up with
  // the unchanged ones.
  for (qsizetype k = 0; k < shownNumber_.size(); ++k) {
    const QChar c = shownNumber_[k];
    // A comma is shifted a quarter cell to the right inside its cell.
    const int x = CharCell(int(k)).left() + (c == QLatin1Char(',') ? cell_ / 4 : 0);
    painter.drawText(x, baseline, QString(c));
  }
  painter.drawText(UnitArea(int(shownNumber_.size())).left(), baseline, shownUnit_);
}

// The field order here is the record layout, and LoadFromStream reads it in exactly this order, so
// both must change together. The font name is cut at 31 characters and the unit at 255; size and
// digit counts go out as 16-bit values.
void TNumDisplay::SaveToStream(TWriter& writer) {
  TFP_Element::SaveToStream(writer);
  writer.WriteShortString(font_.Name, 31);
  writer.WriteRawInt16(int16_t(font_.Height));
  writer.WriteRawInt8(int8_t(font_.Style));
  writer.WriteRawInt32(font_.Color);
  writer.WriteRawInt32(background_);
  writer.WriteRawInt8(autorange_ ? 1 : 0);
  writer.WriteShortString(einheit_, 255);
  writer.WriteRawInt8(int8_t(format_));
  writer.WriteRawInt16(int16_t(vorKomma_));
  writer.WriteRawInt16(int16_t(nachKomma_));
  writer.WriteRawInt16(int16_t(width()));
  writer.WriteRawInt16(int16_t(height()));
}

void TNumDisplay::LoadFromStream(TReader& reader, int fileVersion) {
  TFP_Element::LoadFromStream(reader, fileVersion);
  // Starts from the current font, so any font field the record does not hold keeps its value.
  TFont font = font_;
  font.Name = reader.ReadShortString(31);
  font.Height = SaneFontHeight(reader.ReadRawInt16());
  // Only the low four style bits are kept.
  font.Style = uint8_t(reader.ReadRawInt8()) & 0x0F;
  // A negative colour is a system colour of the writing machine: keep ours.
  if (const TColor c = reader.ReadRawInt32(); c >= 0) font.Color = c;
  TColor background = background_;
  if (const TColor c = reader.ReadRawInt32(); c >= 0) background = c;
  // Any non-zero byte reads as autorange on.
  autorange_ = reader.ReadRawInt8() != 0;
  einheit_ = reader.ReadShortString(255);
  format_ = uint8_t(reader.ReadRawInt8());
  // Digit counts outside 0..MaxDigits are clamped, so a damaged record cannot ask for more digits
  // than the dialog offers.
  vorKomma_ = std::clamp<int>(reader.ReadRawInt16(), 0, MaxDigits);
  nachKomma_ = std::clamp<int>(reader.ReadRawInt16(), 0, MaxDigits);
  const int w = reader.ReadRawInt16();
  const int h = reader.ReadRawInt16();
  // Width and height are each kept within 8..4000 pixels.
  resize(std::clamp(w, 8, 4000), std::clamp(h, 8, 4000));
  // SetLook comes last, so the cell width is measured with the loaded font and a single Refresh
  // shows the loaded format, digits and unit.
  SetLook(font, background);
}

void TNumDisplay::EditProperties() {
  TNDDialog dialog(this);
  dialog.Execute(*this);
}

TNDDialog::TNDDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Display"));
  Pages = new QTabWidget(this);

  // Format page
  auto* formatPage = new QWidget;
  FixedBtn = new QRadioButton(Tr("Komma &fest:", "&Fixed"));
  FixedBtn->setObjectName(QStringLiteral("FixedBtn"));
  FloatBtn = new QRadioButton(Tr("&Komma fließend:", "F&loat"));
  FloatBtn->setObjectName(QStringLiteral("FloatBtn"));
  // Each spin box refreshes the range labels whenever its value changes.
  auto spin = [this](const char* name, int min, int max) {
    auto* box = new QSpinBox(this);
    box->setObjectName(QLatin1String(name));
    box->setRange(min, max);
    connect(box, &QSpinBox::valueChanged, this, [this] { ShowRange(); });
    return box;
  };
  VK = spin("VK", 1, MaxDigits);
  NK = spin("NK", 0, MaxDigits);
  fStellen = spin("fStellen", 2, MaxDigits);
  Zero = new QCheckBox(Tr("führende &Nullen unterdrücken", "Suppress leading zero"));
  Zero->setObjectName(QStringLiteral("Zero"));
  // Only FixedBtn is connected. The two radio buttons share a group box and are exclusive, so
  // checking FloatBtn fires this handler with false. Fixed sets bit 1 and clears bit 4, float does
  // the reverse. For example, 4 becomes 1 when fixed is chosen, and 3 becomes 2 | 4 = 6 when float
  // is chosen.
  connect(FixedBtn, &QRadioButton::toggled, this, [this](bool on) {
    format_ = on ? uint8_t((format_ | 1) & ~4) : uint8_t((format_ & ~1) | 4);
    ShowRange();
  });
  // Bit 2 records suppressed leading zeros.
  connect(Zero, &QCheckBox::toggled, this, [this](bool on) {
    format_ = on ? uint8_t(format_ | 2) : uint8_t(format_ & ~2);
    ShowRange();
  });
  auto* display = new QGroupBox(Tr("Anzeige", "Display format"));
  auto* grid = new QGridLayout(display);
  grid->addWidget(FixedBtn, 0, 0);
  grid->addWidget(VK, 0, 1);
  grid->addWidget(new QLabel(Tr("Vorkomma", "Integer digits")), 0, 2);
  grid->addWidget(NK, 1, 1);
  grid->addWidget(new QLabel(Tr("Nachkomma", "Decimals")), 1, 2);
  grid->addWidget(FloatBtn, 2, 0);
  grid->addWidget(fStellen, 2, 1);
  grid->addWidget(new QLabel(Tr("Stellen", "Digits")), 2, 2);
  grid->addWidget(Zero, 3, 0, 1, 3);
  von = new QLabel;
  von->setObjectName(QStringLiteral("von"));
  bis = new QLabel;
  bis->setObjectName(QStringLiteral("bis"));
  auto* range = new QGroupBox(Tr("Anzeigebereich", "Range"));
  auto* rangeLayout = new QVBoxLayout(range);
  rangeLayout->addWidget(von);
  rangeLayout->addWidget(bis);
  EEinheit = new QLineEdit;
  EEinheit->setObjectName(QStringLiteral("EEinheit"));
  // Same 255-character limit as SetNDEinheit and the record.
  EEinheit->setMaxLength(255);
  connect(EEinheit, &QLineEdit::textChanged, this, [this] { ShowRange(); });
  Autorange = new QCheckBox(QStringLiteral("&Autorange"));
  Autorange->setObjectName(QStringLiteral("Autorange"));
  auto* unit = new QGroupBox(Tr("Einheit", "Unit"));
  auto* unitLayout = new QHBoxLayout(unit);
  unitLayout->addWidget(EEinheit);
  unitLayout->addWidget(Autorange);
  auto* formatLayout = new QVBoxLayout(formatPage);
  formatLayout->addWidget(display);
  formatLayout->addWidget(range);
  formatLayout->addWidget(unit);
  Pages->addTab(formatPage, Tr("Ausgabeformat", "Format"));

  // Style page
  auto* stylePage = new QWidget;
  Vorschau = new QLabel(QStringLiteral("0,001 mV"));
  Vorschau->setObjectName(QStringLiteral("Vorschau"));
  Vorschau->setAutoFillBackground(true);
  Vorschau->setMinimumHeight(32);
  auto* preview = new QGroupBox(Tr("Vorschau", "Preview"));
  (new QVBoxLayout(preview))->addWidget(Vorschau);
  auto button = [this](const char* name, const QString& text) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(QLatin1String(name));
    return b;
  };
  B_LCD = button("B_LCD", QStringLiteral("L&CD"));
  B_LEDRot = button("B_LEDRot", Tr("LED &rot", "LED (red)"));
  B_LEDGruen = button("B_LEDGruen", Tr("LED grü&n", "LED (green)"));
  B_LCDLight = button("B_LCDLight", QStringLiteral("LC&D light"));
  // Each lambda captures its preset by value, so the connections stay valid after the loop.
  for (const auto& choice : {std::pair{B_LCD, LCD}, std::pair{B_LEDRot, LEDRot},
                             std::pair{B_LEDGruen, LEDGruen}, std::pair{B_LCDLight, LCDLight}}) {
    const TPreset preset = choice.second;
    connect(choice.first, &QPushButton::clicked, this,
            [this, preset] { SetStyle(preset.Font, preset.Background); });
  }
  auto* presets = new QGroupBox(Tr("Vorgaben", "Presets"));
  auto* presetLayout = new QGridLayout(presets);
  presetLayout->addWidget(B_LCD, 0, 0);
  presetLayout->addWidget(B_LEDRot, 0, 1);
  presetLayout->addWidget(B_LEDGruen, 1, 0);
  presetLayout->addWidget(B_LCDLight, 1, 1);
  Schriftart = button("Schriftart", Tr("&Schriftart...", "&Font"));
  Hintergrund = button("Hintergrund", Tr("&Hintergrundfarbe...", "&Background"));
  // The font and colour dialogs edit style_ in place, and the preview is redrawn only when they
  // report a choice.
  connect(Schriftart, &QPushButton::clicked, this, [this] {
    if (FontDialog(style_.Font, this)) ShowStyle();
  });
  connect(Hintergrund, &QPushButton::clicked, this, [this] {
    if (PickElementColor(style_.Background, this)) ShowStyle();
  });
  auto* custom = new QGroupBox(Tr("Frei definiert", "Font && Colour"));
  auto* customLayout = new QHBoxLayout(custom);
  customLayout->addWidget(Schriftart);
  customLayout->addWidget(Hintergrund);
  HintEdit = new QLineEdit;
  HintEdit->setObjectName(QStringLiteral("HintEdit"));
  auto* hint = new QGroupBox(Tr("Hinweistext", "Hint"));
  (new QVBoxLayout(hint))->addWidget(HintEdit);
  cb_Editierbar = new QCheckBox(Tr("Eigenschaften zur Laufzeit einstellbar", "&Editable at run-time"));
  cb_Editierbar->setObjectName(QStringLiteral("cb_Editierbar"));
  auto* styleLayout = new QVBoxLayout(stylePage);
  styleLayout->addWidget(preview);
  styleLayout->addWidget(presets);
  styleLayout->addWidget(custom);
  styleLayout->addWidget(hint);
  styleLayout->addWidget(cb_Editierbar);
  Pages->addTab(stylePage, Tr("Design", "Style"));

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Pages);
  layout->addLayout(MakeOkCancelButtons(*this, Tr("&Abbrechen", "&Cancel")).Row);
}

// The smallest and largest magnitude the chosen format shows. Without decimals
// the labels show no decimal mark.
void TNDDialog::ShowRange() {
  QString from, to;
  if (FloatBtn->isChecked()) {
    // With 4 digits, "from" reads 0,000 before its last character becomes 1, giving 0,001, and
    // "to" reads 9999.
    from = QStringLiteral("  +/- 0,") + QString(fStellen->value() - 1, QLatin1Char('0'));
    to = QStringLiteral("    +/- ") + QString(fStellen->value(), QLatin1Char('9'));
  } else {
    const int decimals = NK->value();
    const QString mark = decimals > 0 ? QStringLiteral(",") : QString();
    // Fixed with VK 3 and NK 2 gives 000,01 to 999,99. With suppressed zeros the integer part
    // shrinks to one digit, giving 0,01. With NK 0 it gives 001, or 1 when suppressed.
    from = QStringLiteral("  +/- ") + QString(Zero->isChecked() ? 1 : VK->value(), QLatin1Char('0')) + mark +
           QString(decimals, QLatin1Char('0'));
    to = QStringLiteral("    +/- ") + QString(VK->value(), QLatin1Char('9')) + mark +
         QString(decimals, QLatin1Char('9'));
  }
  // Turning the last zero into 1 yields the smallest non-zero magnitude. The string always ends in
  // a digit, because fStellen is at least 2 and the integer part at least 1.
  from[from.size() - 1] = QLatin1Char('1');
  const QString unit = QLatin1Char(' ') + EEinheit->text();
  von->setText(Tr("von", "from") + from + unit);
  bis->setText(Tr("bis", "to") + to + unit);
}

// The preview uses a fixed 19-pixel font whatever size was chosen, so it fits its label. The text
// colour goes through InkOn as in paintEvent, so the preview matches the display.
void TNDDialog::ShowStyle() {
  TFont font = style_.Font;
  font.Height = -19;
  Vorschau->setFont(ElementFont(font));
  QPalette palette = Vorschau->palette();
  palette.setColor(QPalette::Window, ToQColor(style_.Background));
  palette.setColor(QPalette::WindowText, InkOn(style_.Font.Color, style_.Background));
  Vorschau->setPalette(palette);
}

void TNDDialog::SetStyle(TColor font, TColor background) {
  style_.Font.Color = font;
  style_.Background = background;
  ShowStyle();
}

// In text mode, when formatPage is false, the format tab is hidden and tab 1 is shown. Otherwise
// the stored page is clamped to the two tabs. Hint and edit flag are written back only after OK.
bool TNDDialog::Run(TFP_Element& element, bool formatPage, int page) {
  Pages->setTabVisible(0, formatPage);
  Pages->setCurrentIndex(formatPage ? std::clamp(page, 0, 1) : 1);
  HintEdit->setText(element.Hint);
  cb_Editierbar->setChecked(element.Editierbar);
  // The edit flag's box appears only when element.UserEdit() is true.
  cb_Editierbar->setVisible(element.UserEdit());
  ShowStyle();
  if (ShowModal(*this) != QDialog::Accepted) return false;
  element.Hint = HintEdit->text();
  element.Editierbar = cb_Editierbar->isChecked();
  return true;
}

// A refused unit leaves the dialog open after the warning from StorableTexts.
void TNDDialog::accept() {
  if (StorableTexts({{Tr("Einheit", "Unit"), EEinheit->text()}}, this)) QDialog::accept();
}

bool TNDDialog::Execute(TNumDisplay& display) {
  format_ = display.NDFormat();
  const bool fixed = format_ & 1;
  // The stored VorKomma feeds VK in fixed mode and fStellen in float mode; the other box gets 6.
  VK->setValue(fixed ? display.NDVorKomma() : 6);
  NK->setValue(display.NDNachKomma());
  fStellen->setValue(fixed ? 6 : display.NDVorKomma());
  // Checking the buttons fires the toggled handlers, which rewrite bits 1, 2 and 4 of format_. The
  // copy restores the stored format, so its exact bits survive until the user changes something.
  const uint8_t format = format_;
  FixedBtn->setChecked(fixed);
  FloatBtn->setChecked(!fixed);
  Zero->setChecked(format & 2);
  format_ = format;
  EEinheit->setText(display.NDEinheit());
  Autorange->setChecked(display.Autorange());
  ShowRange();
  style_ = {display.DisplayFont(), display.Background()};
  const bool ok = Run(display, !display.TextMode(), display.DialogPage);
  // The page shown last is kept even on Cancel.
  display.DialogPage = Pages->currentIndex();
  if (!ok) return false;
  // In text mode only the look below is applied.
  if (!display.TextMode()) {
    display.SetNDFormat(format_);
    if (FixedBtn->isChecked()) {
      display.SetNDNachKomma(NK->value());
      display.SetNDVorKomma(VK->value());
    } else {
      // In float mode only the digit count, kept in VorKomma, is taken; NachKomma keeps its value.
      display.SetNDVorKomma(fStellen->value());
    }
    display.SetNDEinheit(EEinheit->text());
    display.SetAutorange(Autorange->isChecked());
  }
  display.SetLook(style_.Font, style_.Background);
  return true;
}

bool TNDDialog::ExecuteStyle(TFP_Element& element, TDisplayStyle& style) {
  style_ = style;
  // Only the style page is shown, and style is copied back only on OK.
  if (!Run(element, false, 1)) return false;
  style = style_;
  return true;
}
