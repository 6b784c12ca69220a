// The stopwatch's property dialog: colours, preview, hint.
#pragma once

#include "frontpanel/clock_dlgparts.h"

class TStopUhr;

class TStoppuhrDlg final : public TClockDialog {
public:
  explicit TStoppuhrDlg(bool userEdit, QWidget* parent = nullptr);
  void Load(const TStopUhr& element);
  void Store(TStopUhr& element) const;

private:
  void ShowColours() override;

  QLabel* preview_;
};
