// Starts narrow; the options button shows the pin editor beside the port choice.
#include "devices/dlg8255.h"

#include "core/sprachen.h"
#include "hardware/pinedit.h"
#include "platform/pascal.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <utility>

TDlg8255::TDlg8255(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TDlg8255"));
  FeldTitel = new QGroupBox(Tr("Basisadresse [HEX]", "Port address [hex]"), this);
  FeldTitel->setGeometry(8, 8, 185, 52);
  PortEdit = new QLineEdit(FeldTitel);
  PortEdit->setObjectName(QStringLiteral("PortEdit"));
  PortEdit->setGeometry(10, 22, 80, 24);
  PortEdit->hide();
  auto pair = [this](const QString& caption, int top, QRadioButton*& input, QRadioButton*& output) {
    auto* box = new QGroupBox(caption, this);
    box->setGeometry(8, top, 185, 44);
    input = new QRadioButton(Tr("als Eingang", "as input"), box);
    input->setGeometry(10, 20, 85, 20);
    output = new QRadioButton(Tr("als Ausgang", "as output"), box);
    output->setGeometry(95, 20, 85, 20);
    for (QRadioButton* button : {input, output})
      connect(button, &QRadioButton::clicked, this, [this] { PortClick(); });
    return box;
  };
  GroupBox1 = pair(QStringLiteral("Port A"), 64, A_alsEingang, A_alsAusgang);
  GroupBox2 = pair(QStringLiteral("Port B"), 112, B_alsEingang, B_alsAusgang);
  Box3 = pair(QStringLiteral("Port C, Bit 0..3"), 160, CL_alsEingang, CL_alsAusgang);
  GroupBox4 = pair(QStringLiteral("Port C, Bit 4..7"), 208, CH_alsEingang, CH_alsAusgang);
  OptionsBtn = new QPushButton(Tr("&erweitert >>>", "&Pin information >>>"), this);
  OptionsBtn->setObjectName(QStringLiteral("OptionsBtn"));
  OptionsBtn->setGeometry(8, 258, 185, 24);
  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setReadOnly(true);
  Memo1->setFrameShape(QFrame::NoFrame);
  Memo1->setGeometry(8, 288, 185, 64);
  Memo1->setPlainText(
      Tr("Um Karten mit mehreren 8255 anzusteuern\nverwenden Sie dieses Bauteil mehrmals.\n"
         "Die Adresse bezieht sich auf den Chip.",
         "Use this component several times to\ncontrol cards with more than one \n8255-Chip."));
  Button2 = new QPushButton(Tr("&Abbruch", "&Cancel"), this);
  Button2->setGeometry(8, 358, 88, 26);
  OKBtn = new QPushButton(QStringLiteral("&OK"), this);
  OKBtn->setObjectName(QStringLiteral("OKBtn"));
  OKBtn->setGeometry(105, 358, 88, 26);
  OKBtn->setDefault(true);
  PinEdit1 = new TPinEdit(this);
  PinEdit1->move(FeldTitel->x() * 2 + FeldTitel->width() + 6, 8);
  connect(OptionsBtn, &QPushButton::clicked, this, [this] {
    wide_ = !wide_;
    setFixedWidth(wide_ ? 4 * FeldTitel->x() + FeldTitel->width() + PinEdit1->width() : narrowWidth_);
  });
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  narrowWidth_ = int(Round(2.5L * FeldTitel->x())) + FeldTitel->width();
  setFixedSize(narrowWidth_, 392);
}

void TDlg8255::PortClick() {
  if (!OnPortClick) return;
  PinEdit1->CommitPending();
  OnPortClick();
}

void TDlg8255::accept() {
  PinEdit1->CommitPending();
  QDialog::accept();
}

void TDlg8255::ShowDirections(int controlWord, const int (&inputBits)[4]) {
  const std::pair<QRadioButton*, QRadioButton*> buttons[4] = {{A_alsEingang, A_alsAusgang},
                                                              {B_alsEingang, B_alsAusgang},
                                                              {CL_alsEingang, CL_alsAusgang},
                                                              {CH_alsEingang, CH_alsAusgang}};
  for (int p = 0; p < 4; ++p)
    (controlWord & inputBits[p] ? buttons[p].first : buttons[p].second)->setChecked(true);
}

int TDlg8255::ChosenControlWord(int modeSet, const int (&inputBits)[4]) const {
  const QRadioButton* inputs[4] = {A_alsEingang, B_alsEingang, CL_alsEingang, CH_alsEingang};
  int controlWord = modeSet;
  for (int p = 0; p < 4; ++p)
    if (inputs[p]->isChecked()) controlWord |= inputBits[p];
  return controlWord;
}
