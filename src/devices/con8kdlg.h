// The settings dialog of the converters on the UART registers: COM1, COM2 or
// a base address of one's own. Starts narrow; the options button shows the
// pin editor beside the port choice.
#pragma once

#include <QDialog>

class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class TPinEdit;

class TCon8kDlg final : public QDialog {
public:
  explicit TCon8kDlg(QWidget* parent = nullptr);
  // Checks the button of the base and fills the address edit.
  void SetBase(uint16_t base);
  void accept() override;

  QGroupBox* FeldTitel;
  QRadioButton *Com1Btn, *Com2Btn, *AndereBtn;
  QLineEdit* PortEdit;
  QPushButton *OptionsBtn, *OKBtn, *Button2;
  QPlainTextEdit* Memo1;
  TPinEdit* PinEdit1;

private:
  int narrowWidth_ = 0;
  bool wide_ = false;
};
