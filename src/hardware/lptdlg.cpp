// Starts narrow; the options button shows the pin editor beside the port choice.
#include "hardware/lptdlg.h"

#include "core/sprachen.h"
#include "hardware/pinedit.h"
#include "platform/pascal.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

TLPTDlg::TLPTDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TLPTDlg"));
  FeldTitel = new QGroupBox(Tr("Anschluß", "Port address [HEX]"), this);
  FeldTitel->setGeometry(8, 8, 185, 130);
  LPT1Btn = new QRadioButton(QStringLiteral("LPT1 ($378)"), FeldTitel);
  LPT1Btn->setGeometry(10, 22, 160, 20);
  LPT2Btn = new QRadioButton(QStringLiteral("LPT2 ($278)"), FeldTitel);
  LPT2Btn->setGeometry(10, 44, 160, 20);
  AndereBtn = new QRadioButton(Tr("Selbstdefiniert:", "User defined:"), FeldTitel);
  AndereBtn->setGeometry(10, 66, 160, 20);
  auto* label = new QLabel(Tr("Basisadresse", "Port address"), FeldTitel);
  label->setGeometry(28, 90, 80, 20);
  PortEdit = new QLineEdit(FeldTitel);
  PortEdit->setObjectName(QStringLiteral("PortEdit"));
  PortEdit->setGeometry(110, 88, 60, 24);
  OptionsBtn = new QPushButton(Tr("erweitert >>>", "&Pin information >>>"), this);
  OptionsBtn->setGeometry(8, 144, 185, 24);
  Memo1 = new QPlainTextEdit(this);
  Memo1->setReadOnly(true);
  Memo1->setFrameShape(QFrame::NoFrame);
  Memo1->setGeometry(8, 174, 185, 90);
  auto* cancel = new QPushButton(Tr("&Abbruch", "&Cancel"), this);
  cancel->setGeometry(8, 270, 88, 26);
  auto* ok = new QPushButton(QStringLiteral("&OK"), this);
  ok->setObjectName(QStringLiteral("OKBtn"));
  ok->setGeometry(105, 270, 88, 26);
  ok->setDefault(true);
  PinEdit1 = new TPinEdit(this);
  PinEdit1->move(FeldTitel->x() * 2 + FeldTitel->width() + 6, 8);
  connect(LPT1Btn, &QRadioButton::clicked, this, [this] { SetBase(0x378); });
  connect(LPT2Btn, &QRadioButton::clicked, this, [this] { SetBase(0x278); });
  connect(AndereBtn, &QRadioButton::clicked, this, [this] { PortEdit->setEnabled(true); });
  connect(OptionsBtn, &QPushButton::clicked, this, [this] {
    wide_ = !wide_;
    setFixedWidth(wide_ ? 4 * FeldTitel->x() + FeldTitel->width() + PinEdit1->width() : narrowWidth_);
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  narrowWidth_ = int(Round(2.5L * FeldTitel->x())) + FeldTitel->width();
  setFixedSize(narrowWidth_, int(Round(1.75L * narrowWidth_)));
}

void TLPTDlg::SetBase(uint16_t base) {
  const bool own = base != 0x378 && base != 0x278;
  (base == 0x378 ? LPT1Btn : base == 0x278 ? LPT2Btn : AndereBtn)->setChecked(true);
  PortEdit->setText(QStringLiteral("%1").arg(base, 3, 16, QLatin1Char('0')).toUpper());
  PortEdit->setEnabled(own);
}

QString TLPTDlg::AddressText() const { return PortEdit->text(); }

void TLPTDlg::accept() {
  PinEdit1->CommitPending();
  QDialog::accept();
}
