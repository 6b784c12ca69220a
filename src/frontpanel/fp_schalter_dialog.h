// The switch dialog: picture type and colour with quarter turns, the start
// state, the hint and the run-time edit flag.
#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class TSchalter;

class TSchalterDlg final : public QDialog {
public:
  TSchalterDlg(bool editing, QWidget* parent = nullptr);
  void CopyIn(const TSchalter& element);
  void CopyOut(TSchalter& element) const;

  QComboBox* Typ;
  QComboBox* Farbe;
  QRadioButton *RB_DefOn, *RB_DefOff;
  QLineEdit* HintEdit;
  QCheckBox* cb_Editierbar;
  int Turn = 0;
};
