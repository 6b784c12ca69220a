// The alarm clock's property dialog: alarm time and day, colours, preview, hint.
#pragma once

#include "frontpanel/clock_dlgparts.h"

class QRadioButton;
class QSpinBox;
class TSchaltUhr;

class TWeckerDlg final : public TClockDialog {
public:
  explicit TWeckerDlg(bool userEdit, QWidget* parent = nullptr);
  void Load(const TSchaltUhr& element);
  void Store(TSchaltUhr& element) const;

  QSpinBox *STD, *MIN, *SEK;
  QRadioButton* RB_taeglich;
  QRadioButton* RB_Day[7]; // Sunday .. Saturday
  QPushButton* S_Alarm;
  QLabel *L_Zeit, *L_Alarm;

private:
  void ShowColours() override;

  TColor alarmFarbe_ = 0;
  QWidget* preview_;
};
