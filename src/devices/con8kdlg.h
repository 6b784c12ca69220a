// The settings dialog of the converters on the UART registers: COM1, COM2 or
// a base address of one's own. Starts narrow; the options button shows the
// pin editor beside the port choice.
#pragma once

#include "hardware/devicedlg.h"

class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

class TCon8kDlg final : public TDeviceDlg {
public:
  explicit TCon8kDlg(QWidget* parent = nullptr);
  // Checks the button of the base and fills the address edit.
  void SetBase(uint16_t base);

  QGroupBox* FeldTitel;
  QRadioButton *Com1Btn, *Com2Btn, *AndereBtn;
  QLineEdit* PortEdit;
  QPushButton *OptionsBtn, *OKBtn, *Button2;
  QPlainTextEdit* Memo1;
};
