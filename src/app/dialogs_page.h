// The dialog in which the front-panel activation component takes the number of the
// front-panel page it switches to.
#pragma once

#include <QDialog>

class QGroupBox;
class QLabel;
class QPushButton;
class TCtlSpinEdit;

class TNummer_Dlg final : public QDialog {
public:
  explicit TNummer_Dlg(QWidget* parent = nullptr);

  QGroupBox* GroupBox1;
  QLabel* Label1;
  TCtlSpinEdit* NREdit;   // page 1..50; read it after the dialog closed with mrOk
  QPushButton* OKBtn;     // modal result mrOk
  QPushButton* CancelBtn; // modal result mrCancel

  void reject() override;

protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
};
