// Starts narrow; the options button shows the pin editor beside the port choice.
#include "hardware/lptdlg.h"

#include "core/sprachen.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// Builds the port group, options button, pin memo and dialog buttons. LPT1 and LPT2 go through
// SetBase, which checks the button, writes the address and locks the edit. "User defined" only
// unlocks the edit and leaves its text, so editing starts from the address shown.
TLPTDlg::TLPTDlg(QWidget* parent) : TDeviceDlg("TLPTDlg", parent) {
  FeldTitel = InColumn(new QGroupBox(Tr("Anschluß", "Port address [HEX]"), this), 8, 130);
  LPT1Btn = new QRadioButton(QStringLiteral("LPT1 ($378)"), FeldTitel);
  LPT2Btn = new QRadioButton(QStringLiteral("LPT2 ($278)"), FeldTitel);
  AndereBtn = new QRadioButton(Tr("Selbstdefiniert:", "User defined:"), FeldTitel);
  auto* label = new QLabel(Tr("Basisadresse", "Port address"), FeldTitel);
  PortEdit = new QLineEdit(FeldTitel);
  PortEdit->setObjectName(QStringLiteral("PortEdit"));
  PortEdit->setFixedWidth(60);
  // The group grows until every caption shows whole; the address sits under its button.
  auto* rows = new QVBoxLayout(FeldTitel);
  rows->setContentsMargins(10, 0, 10, 0);
  rows->setSpacing(2);
  for (QRadioButton* button : {LPT1Btn, LPT2Btn, AndereBtn})
    rows->addWidget(button);
  auto* own = new QGridLayout;
  own->setContentsMargins(18, 0, 0, 0);
  own->addWidget(label, 0, 0);
  own->addWidget(PortEdit, 0, 1);
  // The label column keeps at least 80 pixels and widens if its caption needs more.
  own->setColumnMinimumWidth(0, 80); // as designed, or as the caption needs
  rows->addLayout(own);
  rows->addStretch();
  OptionsBtn = InColumn(AddOptionsBtn(Tr("erweitert >>>", "&Pin information >>>"), this), 144, 24);
  Memo1 = AddMemo(174, 90);
  Memo1->setFrameShape(QFrame::NoFrame);
  QPushButton *cancel, *ok;
  AddButtons(270, cancel, ok);
  connect(LPT1Btn, &QRadioButton::clicked, this, [this] { SetBase(0x378); });
  connect(LPT2Btn, &QRadioButton::clicked, this, [this] { SetBase(0x278); });
  connect(AndereBtn, &QRadioButton::clicked, this, [this] { PortEdit->setEnabled(true); });
  FinishProportional(1.75);
}

// A base other than the two standard ones checks the user-defined button and leaves the edit open.
// For example, 0x3BC checks AndereBtn and shows "3BC", while 0x378 checks LPT1Btn and locks the
// edit.
void TLPTDlg::SetBase(uint16_t base) {
  const bool own = base != 0x378 && base != 0x278;
  (base == 0x378 ? LPT1Btn : base == 0x278 ? LPT2Btn : AndereBtn)->setChecked(true);
  // The address is upper-case hex padded to three digits, so 0 shows as "000" and 0x1000 as
  // "1000".
  PortEdit->setText(QStringLiteral("%1").arg(base, 3, 16, QLatin1Char('0')).toUpper());
  PortEdit->setEnabled(own);
}

// Returns the raw text; setKonfigData parses it as hex.
QString TLPTDlg::AddressText() const { return PortEdit->text(); }
