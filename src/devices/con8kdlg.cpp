#include "devices/con8kdlg.h"

#include "core/sprachen.h"
#include "hardware/pinedit.h"
#include "platform/pascal.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

TCon8kDlg::TCon8kDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TCon8kDlg"));
  FeldTitel = new QGroupBox(Tr("Anschluß", "COM-Port"), this);
  FeldTitel->setGeometry(8, 8, 185, 130);
  Com1Btn = new QRadioButton(QStringLiteral("Com1 ($3F8)"), FeldTitel);
  Com1Btn->setGeometry(10, 22, 160, 20);
  Com2Btn = new QRadioButton(QStringLiteral("Com2 ($2F8)"), FeldTitel);
  Com2Btn->setGeometry(10, 44, 160, 20);
  AndereBtn = new QRadioButton(Tr("Selbstdefiniert:", "User defined:"), FeldTitel);
  AndereBtn->setGeometry(10, 66, 160, 20);
  auto* label1 = new QLabel(Tr("Basis-", "Port-"), FeldTitel);
  label1->setGeometry(28, 86, 80, 16);
  auto* label2 = new QLabel(Tr("adresse", "address"), FeldTitel);
  label2->setGeometry(28, 102, 80, 16);
  PortEdit = new QLineEdit(FeldTitel);
  PortEdit->setObjectName(QStringLiteral("PortEdit"));
  PortEdit->setGeometry(110, 90, 60, 24);
  OptionsBtn = new QPushButton(Tr("&erweitert >>>", "&Pin information >>>"), this);
  OptionsBtn->setGeometry(8, 144, 185, 24);
  Memo1 = new QPlainTextEdit(this);
  Memo1->setReadOnly(true);
  Memo1->setFrameShape(QFrame::NoFrame);
  Memo1->setGeometry(8, 174, 185, 90);
  Button2 = new QPushButton(Tr("&Abbruch", "&Cancel"), this);
  Button2->setGeometry(8, 270, 88, 26);
  OKBtn = new QPushButton(QStringLiteral("&OK"), this);
  OKBtn->setObjectName(QStringLiteral("OKBtn"));
  OKBtn->setGeometry(105, 270, 88, 26);
  OKBtn->setDefault(true);
  PinEdit1 = new TPinEdit(this);
  PinEdit1->move(FeldTitel->x() * 2 + FeldTitel->width() + 6, 8);
  connect(Com1Btn, &QRadioButton::clicked, this, [this] { SetBase(0x3F8); });
  connect(Com2Btn, &QRadioButton::clicked, this, [this] { SetBase(0x2F8); });
  connect(AndereBtn, &QRadioButton::clicked, this, [this] { PortEdit->setEnabled(true); });
  connect(OptionsBtn, &QPushButton::clicked, this, [this] {
    wide_ = !wide_;
    setFixedWidth(wide_ ? 4 * FeldTitel->x() + FeldTitel->width() + PinEdit1->width() : narrowWidth_);
  });
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  narrowWidth_ = int(Round(2.5L * FeldTitel->x())) + FeldTitel->width();
  setFixedSize(narrowWidth_, int(Round(1.75L * narrowWidth_)));
}

void TCon8kDlg::SetBase(uint16_t base) {
  (base == 0x3F8 ? Com1Btn : base == 0x2F8 ? Com2Btn : AndereBtn)->setChecked(true);
  PortEdit->setText(QStringLiteral("%1").arg(base, 3, 16, QLatin1Char('0')).toUpper());
  PortEdit->setEnabled(base != 0x3F8 && base != 0x2F8);
}

void TCon8kDlg::accept() {
  PinEdit1->CommitPending();
  QDialog::accept();
}
