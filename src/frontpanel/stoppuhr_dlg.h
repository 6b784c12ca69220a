// The stopwatch's property dialog: colours, preview, hint.
#pragma once

#include "frontpanel/clock_dlgparts.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TStopUhr;

class TStoppuhrDlg final : public TClockDialog {
public:
  explicit TStoppuhrDlg(bool userEdit, QWidget* parent = nullptr);
  void Load(const TStopUhr& element);
  void Store(TStopUhr& element) const;

  QPushButton *S_Zeichen, *S_BK;
  QLineEdit* HintEdit;
  QCheckBox* cb_Editierbar;

private:
  void Pick(TColor& colour);
  void ShowColours();

  TColor zeichenFarbe_ = 0, bkFarbe_ = 0;
  QLabel* preview_;
};
