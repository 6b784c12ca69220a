// The generic device settings dialog: a port list (or an address edit), the
// device description, option boxes that devices show as they need them, and
// the pin editor shown on request.
#pragma once

#include "hardware/devicedlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

class TCLabDlg final : public TDeviceDlg {
public:
  explicit TCLabDlg(QWidget* parent = nullptr);

  // Shows the address edit in place of the port list, with its label.
  void ShowPortEdit(const QString& text, const QString& label);

  QGroupBox* FeldTitel;
  QComboBox* ComListe;
  QLineEdit* PortEdit;
  QLabel* PortLabel;
  QPushButton* OptionsBtn;
  QPlainTextEdit* Memo1;
  // Hidden until a device shows them; devices may set their own captions.
  QCheckBox *cb_AD0bis3, *cb_AD4bis7, *cb_PortC, *cb_0;
  QPushButton *Button1, *Button2;
};
