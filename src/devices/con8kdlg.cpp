/*
 * Builds the settings dialog of the UART-based converters. A group box holds radio buttons for
 * COM1 (base 0x3F8), COM2 (base 0x2F8) and a user-defined base, beside the address edit. Below it
 * sit the options button, the memo and the two dialog buttons. SetBase keeps the checked button,
 * the edit text and the edit's enabled state in step with one base address. Clicking COM1 or COM2
 * goes through SetBase; clicking the user-defined button only unlocks the edit.
 */
#include "devices/con8kdlg.h"

#include "core/sprachen.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

TCon8kDlg::TCon8kDlg(QWidget* parent) : TDeviceDlg("TCon8kDlg", parent) {
  FeldTitel = InColumn(new QGroupBox(Tr("Anschluß", "COM-Port"), this), 8, 130);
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
  OptionsBtn = InColumn(AddOptionsBtn(Tr("&erweitert >>>", "&Pin information >>>"), this), 144, 24);
  Memo1 = AddMemo(174, 90);
  Memo1->setFrameShape(QFrame::NoFrame);
  AddButtons(270, Button2, OKBtn);
  // The fixed bases go through SetBase, so the edit shows the matching address and is locked
  // again.
  connect(Com1Btn, &QRadioButton::clicked, this, [this] { SetBase(0x3F8); });
  connect(Com2Btn, &QRadioButton::clicked, this, [this] { SetBase(0x2F8); });
  // The user-defined button only enables the edit: the address typed last stays until the user
  // changes it.
  connect(AndereBtn, &QRadioButton::clicked, this, [this] { PortEdit->setEnabled(true); });
  FinishProportional(1.75);
}

// Any base other than the two fixed ones checks the user-defined button, so a loaded odd address
// reopens as user-defined.
void TCon8kDlg::SetBase(uint16_t base) {
  (base == 0x3F8 ? Com1Btn : base == 0x2F8 ? Com2Btn : AndereBtn)->setChecked(true);
  // Three upper-case hex digits, zero-padded: 0x2F8 gives "2F8", 0x80 gives "080".
  PortEdit->setText(QStringLiteral("%1").arg(base, 3, 16, QLatin1Char('0')).toUpper());
  PortEdit->setEnabled(base != 0x3F8 && base != 0x2F8);
}
