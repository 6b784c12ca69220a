// The generic device settings dialog: a port list (or an address edit), the
// device description and the pin editor shown on request.
#pragma once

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
  TPinEdit* PinEdit1;
  QPushButton *Button1, *Button2;

private:
  int narrowWidth_ = 0;
  bool wide_ = false;
};
