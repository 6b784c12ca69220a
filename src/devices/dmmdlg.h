// The settings dialog of the serial meters: the model and the COM port.
#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

class TDMMDlg final : public QDialog {
public:
  explicit TDMMDlg(QWidget* parent = nullptr);

  QLabel *Label1, *Label2;
  QComboBox *ModellListe, *ComListe;
  QPushButton *Button1, *Button2;
};
