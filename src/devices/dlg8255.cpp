// Starts narrow; the options button shows the pin editor beside the port choice.
#include "devices/dlg8255.h"

#include "core/sprachen.h"
#include "hardware/pinedit.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <utility>

// The widgets sit at fixed positions down one column: the address box at 8, the four port boxes 48
// apart from 64 to 208, then the options button, the note and the buttons at 358.
TDlg8255::TDlg8255(QWidget* parent) : TDeviceDlg("TDlg8255", parent) {
  FeldTitel = InColumn(new QGroupBox(Tr("Basisadresse [HEX]", "Port address [hex]"), this), 8, 52);
  PortEdit = new QLineEdit(FeldTitel);
  PortEdit->setObjectName(QStringLiteral("PortEdit"));
  PortEdit->setGeometry(10, 22, 80, 24);
  PortEdit->hide();
  // Builds one port's box, 44 high at the given top, with an input and an output button; both
  // buttons report to PortClick, so a click in either direction reaches the owner.
  auto pair = [this](const QString& caption, int top, QRadioButton*& input, QRadioButton*& output) {
    auto* box = InColumn(new QGroupBox(caption, this), top, 44);
    AddPair(*box, input, Tr("als Eingang", "as input"), output, Tr("als Ausgang", "as output"));
    for (QRadioButton* button : {input, output})
      connect(button, &QRadioButton::clicked, this, [this] { PortClick(); });
    return box;
  };
  GroupBox1 = pair(QStringLiteral("Port A"), 64, A_alsEingang, A_alsAusgang);
  GroupBox2 = pair(QStringLiteral("Port B"), 112, B_alsEingang, B_alsAusgang);
  Box3 = pair(QStringLiteral("Port C, Bit 0..3"), 160, CL_alsEingang, CL_alsAusgang);
  GroupBox4 = pair(QStringLiteral("Port C, Bit 4..7"), 208, CH_alsEingang, CH_alsAusgang);
  OptionsBtn = InColumn(AddOptionsBtn(Tr("&erweitert >>>", "&Pin information >>>"), this), 258, 24);
  Memo1 = AddMemo(288, 64);
  Memo1->setFrameShape(QFrame::NoFrame);
  Memo1->setPlainText(
      Tr("Um Karten mit mehreren 8255 anzusteuern\nverwenden Sie dieses Bauteil mehrmals.\n"
         "Die Adresse bezieht sich auf den Chip.",
         "Use this component several times to\ncontrol cards with more than one \n8255-Chip."));
  AddButtons(358, Button2, OKBtn);
  Finish(392);
}

void TDlg8255::PortClick() {
  // With no owner callback set, the pin editor's pending edits are left as they are.
  if (!OnPortClick) return;
  PinEdit1->CommitPending();
  OnPortClick();
}

// Checks a port's input button when its input bit is set in controlWord, otherwise its output
// button; with inputBits {16, 2, 1, 8} and controlWord 146, ports A and B show input and both
// halves of C show output.
void TDlg8255::ShowDirections(int controlWord, const int (&inputBits)[4]) {
  const std::pair<QRadioButton*, QRadioButton*> buttons[4] = {{A_alsEingang, A_alsAusgang},
                                                              {B_alsEingang, B_alsAusgang},
                                                              {CL_alsEingang, CL_alsAusgang},
                                                              {CH_alsEingang, CH_alsAusgang}};
  for (int p = 0; p < 4; ++p)
    (controlWord & inputBits[p] ? buttons[p].first : buttons[p].second)->setChecked(true);
}

// Only the input buttons are read, so a port with neither button checked counts as output; with
// modeSet 128 and A and C low checked (bits 16 and 1), the result is 145.
int TDlg8255::ChosenControlWord(int modeSet, const int (&inputBits)[4]) const {
  const QRadioButton* inputs[4] = {A_alsEingang, B_alsEingang, CL_alsEingang, CH_alsEingang};
  int controlWord = modeSet;
  for (int p = 0; p < 4; ++p)
    if (inputs[p]->isChecked()) controlWord |= inputBits[p];
  return controlWord;
}
