// The settings dialog of an 8255: the base address, each port as input or
// output, and the pin editor beside them on request. The owner may follow the
// direction buttons while the dialog is open.
#pragma once

#include "hardware/devicedlg.h"

#include <functional>

class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

class TDlg8255 final : public TDeviceDlg {
public:
  explicit TDlg8255(QWidget* parent = nullptr);
  // inputBits holds the control-word bit that makes each port (A, B, C low, C high) an input.
  void ShowDirections(int controlWord, const int (&inputBits)[4]);
  int ChosenControlWord(int modeSet, const int (&inputBits)[4]) const;

  QGroupBox *FeldTitel, *GroupBox1, *GroupBox2, *Box3, *GroupBox4;
  QLineEdit* PortEdit; // hidden until the owner shows it
  QRadioButton *A_alsEingang, *A_alsAusgang, *B_alsEingang, *B_alsAusgang;
  QRadioButton *CL_alsEingang, *CL_alsAusgang, *CH_alsEingang, *CH_alsAusgang;
  QPlainTextEdit* Memo1;
  QPushButton *OptionsBtn, *OKBtn, *Button2;
  // Runs after a direction button was clicked, once the pin editor kept its pending edits.
  std::function<void()> OnPortClick;

private:
  void PortClick();
};
