// The numeric display element: an analog value as a number with its unit, or in
// text mode one text; and its property dialog, whose style page the ASCII
// elements share.
#pragma once

#include "frontpanel/fp_element.h"
#include "platform/canvas.h"

#include <QDialog>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;

// A stored element font as a widget font; the height is in pixels, negative
// heights (character heights) taken by their size.
QFont ElementFont(const TFont& font);
// A font height read from a file, held to sizes a display can draw.
int16_t SaneFontHeight(int height);
// Whether the texts fit the 8-bit (Windows-1252) text of a record; the first
// that doesn't is named in a message, and the result is false.
struct TStoredText {
  QString Field, Text;
};
bool StorableTexts(const std::vector<TStoredText>& texts, QWidget* parent);

// The number text and the unit shown for `value`: with autorange the value is
// scaled to an SI prefix, which then leads the unit.
struct TDisplayText {
  QString Number;
  QString Unit;
};
TDisplayText FormatDisplay(double value, uint8_t format, int vorKomma, int nachKomma, const QString& unit,
                           bool autorange);

class TNumDisplay final : public TFP_Element {
public:
  explicit TNumDisplay(QWidget* parent = nullptr);
  const char* ClassName() const override { return "TNumDisplay"; }

  double NDValue() const { return value_; }
  // Repaints only the character cells and the unit that change.
  void SetNDValue(double value);
  uint8_t NDFormat() const { return format_; }
  void SetNDFormat(uint8_t format);
  int NDVorKomma() const { return vorKomma_; }
  void SetNDVorKomma(int digits);
  int NDNachKomma() const { return nachKomma_; }
  void SetNDNachKomma(int digits);
  const QString& NDEinheit() const { return einheit_; }
  void SetNDEinheit(const QString& unit);
  bool NDEingeschaltet() const { return on_; }
  void SetNDEingeschaltet(bool on);
  const QString& NDUserText() const { return userText_; }
  void SetNDUserText(const QString& text);
  bool Autorange() const { return autorange_; }
  void SetAutorange(bool on);
  bool TextMode() const { return textMode_; }
  void SetTextMode(bool on);
  const TFont& DisplayFont() const { return font_; }
  TColor Background() const { return background_; }
  void SetLook(const TFont& font, TColor background);
  // What the display shows now (or will at its next paint).
  const QString& ShownNumber() const { return shownNumber_; }
  const QString& ShownUnit() const { return shownUnit_; }
  // The cell of character `k` and the area of the unit, as the paint places them.
  QRect CharCell(int k) const;
  QRect UnitArea(int textLength) const;

  int DialogPage = 0; // the dialog page shown last

  void SaveToStream(TWriter& writer) override;
  void LoadFromStream(TReader& reader, int fileVersion) override;
  void EditProperties() override;

protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

private:
  void ComputeCellWidth();
  // Formats the value again and repaints everything.
  void Refresh();

  QString einheit_ = QStringLiteral("V");
  double value_ = 0.0;
  QString shownNumber_, shownUnit_;
  uint8_t format_ = 4;
  bool on_ = true;
  int cell_ = 1;
  QString userText_;
  bool autorange_ = false;
  TColor background_ = clBtnShadow;
  int vorKomma_ = 6, nachKomma_ = 2;
  bool textMode_ = false;
  TFont font_{QStringLiteral("Arial"), -20, fsBold, clBlack, 0};
  QFont qfont_;
};

// The look an element takes from the style page.
struct TDisplayStyle {
  TFont Font;
  TColor Background = clBtnShadow;
};

class TNDDialog final : public QDialog {
public:
  explicit TNDDialog(QWidget* parent = nullptr);
  // Both pages, or in text mode only the style page; on OK the element takes
  // the choice over.
  bool Execute(TNumDisplay& display);
  // Only the style page, for the text elements: font, colour, hint and edit flag.
  bool ExecuteStyle(TFP_Element& element, TDisplayStyle& style);
  // Refuses a unit the record can't hold.
  void accept() override;

  QTabWidget* Pages;
  QRadioButton *FixedBtn, *FloatBtn;
  QSpinBox *VK, *NK, *fStellen;
  QCheckBox *Zero, *Autorange;
  QLabel *von, *bis;
  QLineEdit* EEinheit;
  QLabel* Vorschau;
  QPushButton *B_LCD, *B_LEDRot, *B_LEDGruen, *B_LCDLight, *Schriftart, *Hintergrund;
  QLineEdit* HintEdit;
  QCheckBox* cb_Editierbar;

  uint8_t Format() const { return format_; }

private:
  void ShowRange();
  void ShowStyle();
  void SetStyle(TColor font, TColor background);
  bool Run(TFP_Element& element, bool formatPage, int page);

  uint8_t format_ = 4;
  TDisplayStyle style_;
};
