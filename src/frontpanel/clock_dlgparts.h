// What the property dialogs of the clock elements share: the text and
// background colour swatches, hint, run-time edit flag, OK and cancel, and the
// title bar's help button opening the dialog's help topic.
#pragma once

#include "frontpanel/fp_colours.h"

#include "platform/color.h"

#include <QDialog>

class QCheckBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class TFP_Element;

// Shows the colour on the swatch button.
void ShowSwatch(QPushButton* swatch, TColor colour);
// Hour, minute and second spin edits ("STD", "MIN", "SEK") as the first row of the box's grid.
QGridLayout* MakeTimeSpins(QWidget* box, QSpinBox*& hour, QSpinBox*& minute, QSpinBox*& second);
// A row of weekday radio buttons "RB_So" .. "RB_Sa", Sunday first.
QWidget* MakeWeekdayButtons(QWidget* parent, QRadioButton* (&buttons)[7]);

class TClockDialog : public QDialog {
public:
  // Shows the dialog modally; true on OK.
  bool Execute();

  QPushButton *S_Zeichen, *S_BK;
  QLineEdit* HintEdit;
  QCheckBox* cb_Editierbar;

protected:
  // The edit flag shows only in edit mode; no help button in a compiled program.
  TClockDialog(int helpContext, bool userEdit, QWidget* parent);
  bool event(QEvent* event) override;
  void changeEvent(QEvent* event) override;
  // Hint, edit flag and the two colours.
  void LoadCommon(const TFP_Element& element, TColor zeichen, TColor bk);
  void StoreCommon(TFP_Element& element) const;
  // Adds the edit flag and the buttons as the grid's last rows from `row` on.
  void FinishLayout(QGridLayout* grid, int row);
  // A swatch button that picks into `colour`, then shows the colours.
  QPushButton* MakeSwatch(QWidget* parent, const char* name, TColor& colour);
  // The swatches and the preview panel in the background colour, each label in its colour.
  void ShowPreview(QWidget* preview, std::initializer_list<std::pair<QLabel*, TColor>> labels);
  virtual void ShowColours() = 0;

  QGroupBox* HintBox;
  TColor zeichenFarbe_ = 0, bkFarbe_ = 0;

private:
  int helpContext_;
};
