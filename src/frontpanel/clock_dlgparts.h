// What the property dialogs of the clock elements share: colour swatches that
// open the colour dialog, and the title bar's help button opening a help topic.
#pragma once

#include "platform/color.h"

#include <QDialog>

class QPushButton;

// Shows the colour on the swatch button.
void ShowSwatch(QPushButton* swatch, TColor colour);
// The colour dialog at `colour`; true and the new colour on OK.
bool PickColour(QWidget* parent, TColor& colour);

// A dialog whose title-bar help button opens its help topic (no button in a
// compiled program).
class TClockDialog : public QDialog {
public:
  TClockDialog(int helpContext, QWidget* parent);
  // Shows the dialog modally; true on OK.
  bool Execute();

protected:
  bool event(QEvent* event) override;

private:
  int helpContext_;
};
