// The generic device settings dialog: a port list (or an address edit), the
// device description, option boxes that devices show as they need them, and
// the pin editor shown on request.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

class TPinEdit;

class TCLabDlg final : public QDialog {
public:
  explicit TCLabDlg(QWidget* parent = nullptr);

  void SetMemo(const QStringList& lines);
  // Shows the address edit in place of the port list, with its label.
  void ShowPortEdit(const QString& text, const QString& label);
  void OptionsBtnClick();
  void accept() override;

  QGroupBox* FeldTitel;
  QComboBox* ComListe;
  QLineEdit* PortEdit;
  QLabel* PortLabel;
  QPushButton* OptionsBtn;
  QPlainTextEdit* Memo1;
  // Hidden until a device shows them; devices may set their own captions.
  QCheckBox *cb_AD0bis3, *cb_AD4bis7, *cb_PortC, *cb_0;
  TPinEdit* PinEdit1;
  QPushButton *Button1, *Button2;

private:
  int narrowWidth_ = 0;
  bool wide_ = false;
};
