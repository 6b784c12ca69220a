// The parallel-port settings dialog: LPT1, LPT2 or a base address of one's own.
#pragma once

#include "hardware/devicedlg.h"

class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

class TLPTDlg final : public TDeviceDlg {
public:
  explicit TLPTDlg(QWidget* parent = nullptr);
  // Checks the button of the base and fills the address edit.
  void SetBase(uint16_t base);
  QString AddressText() const;

  QGroupBox* FeldTitel;
  QRadioButton *LPT1Btn, *LPT2Btn, *AndereBtn;
  QLineEdit* PortEdit;
  QPushButton* OptionsBtn;
  QPlainTextEdit* Memo1;
};
