// The parallel-port settings dialog: LPT1, LPT2 or a base address of one's own.
#pragma once

#include <QDialog>

class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class TPinEdit;

class TLPTDlg final : public QDialog {
public:
  explicit TLPTDlg(QWidget* parent = nullptr);
  // Checks the button of the base and fills the address edit.
  void SetBase(uint16_t base);
  QString AddressText() const;
  void accept() override;

  QGroupBox* FeldTitel;
  QRadioButton *LPT1Btn, *LPT2Btn, *AndereBtn;
  QLineEdit* PortEdit;
  QPushButton* OptionsBtn;
  QPlainTextEdit* Memo1;
  TPinEdit* PinEdit1;

private:
  int narrowWidth_ = 0;
  bool wide_ = false;
};
