// The data recorder's dialog: file prefix, channels, overwriting, time and date.
#pragma once

#include "components/dialogs_property.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class TBTMesswertRecorder;
class TCtlSpinEdit;

class TMesswertRecorderDlg final : public TPropertyDialog {
public:
  TMesswertRecorderDlg();
  // Shows the recorder's values; on OK takes them back (the prefix upper-cased).
  bool Execute(TBTMesswertRecorder& recorder);
  // OK is refused while the prefix holds anything but A..Z.
  void done(int result) override;

  QLineEdit* E_Datei;
  TCtlSpinEdit* SE_Kanal;
  QCheckBox* CB_Overwrite;
  QCheckBox* CB_Zeit;
  QCheckBox* CB_Datum;
  QLabel* L_Dateiname;

private:
  void ShowFileName();
};
