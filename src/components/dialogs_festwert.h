// The fixed-value dialog: one edit for a number, shared by components that ask
// for one value.
#pragma once

#include "platform/pascal.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

class TFestwertDlg final : public QDialog {
public:
  explicit TFestwertDlg(QWidget* parent = nullptr);

  // Shows `value` with '.' as decimal point, runs the dialog modally and on OK reads
  // the number back. An empty caption gives the dialog's own ("Festwert").
  bool Execute(Extended& value, const QString& caption = {});

  QLineEdit* Wert;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;
};
