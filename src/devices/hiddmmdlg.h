// The settings form of the USB multimeter: which HID device, and which meter it is.
#pragma once

#include <QDialog>

class QComboBox;
class QGroupBox;
class QPlainTextEdit;
class QPushButton;

class THIDDlg final : public QDialog {
public:
  explicit THIDDlg(QWidget* parent = nullptr);

  QGroupBox *TreiberBox, *ModellBox;
  QComboBox *TreiberCombo, *ModellListe;
  QPlainTextEdit* Memo1;
  QPushButton *Button1, *Button2;
};
