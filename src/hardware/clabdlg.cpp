// The generic dialog starts narrow, leaving the pin editor outside its edge;
// its height follows from that width.
#include "hardware/clabdlg.h"

#include "core/sprachen.h"
#include "hardware/pinedit.h"
#include "platform/pascal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

TCLabDlg::TCLabDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TCLabDlg"));
  FeldTitel = new QGroupBox(Tr("Anschluß", "COM-Port"), this);
  FeldTitel->setObjectName(QStringLiteral("FeldTitel"));
  FeldTitel->setGeometry(8, 8, 185, 90);
  ComListe = new QComboBox(FeldTitel);
  ComListe->setObjectName(QStringLiteral("ComListe"));
  ComListe->setGeometry(10, 24, 100, 24);
  ComListe->addItem(Tr("KEIN", "None"));
  for (int i = 1; i <= 19; ++i)
    ComListe->addItem(QStringLiteral("COM%1").arg(i));
  ComListe->setCurrentIndex(0);
  PortLabel = new QLabel(FeldTitel);
  PortLabel->setGeometry(10, 20, 170, 16);
  PortLabel->hide();
  PortEdit = new QLineEdit(FeldTitel);
  PortEdit->setObjectName(QStringLiteral("PortEdit"));
  PortEdit->setGeometry(10, 38, 100, 24);
  PortEdit->hide();
  OptionsBtn = new QPushButton(Tr("&erweitert >>>", "&Pin information >>>"), FeldTitel);
  OptionsBtn->setObjectName(QStringLiteral("OptionsBtn"));
  OptionsBtn->setGeometry(10, 60, 165, 24);
  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setReadOnly(true);
  Memo1->setGeometry(8, 106, 185, 150);
  Memo1->setPlainText(Tr("Interface mit\n8 digitalen Ausgängen,\n8 digitalen Eingängen,\n"
                         "2 Analogausgängen 0..5 V,\n2 Analogeingängen 0..5 V,\n"
                         "2 Sensoreingängen 0..2,5 V",
                         "Interface with\n8 digital outputs,\n8 digital inputs,\n"
                         "2 analogue outputs 0..5 V,\n2 analogue inputs 0..5 V\n"
                         "and 2 sensor inputs 0..2.5 V"));
  auto option = [this](const char* name, const QString& text, int top) {
    auto* box = new QCheckBox(text, this);
    box->setObjectName(QLatin1String(name));
    box->setGeometry(8, top, 185, 16);
    box->hide();
    return box;
  };
  cb_AD0bis3 = option("cb_AD0bis3", Tr("DI0...DI3 als Analogeingang", "DI0..DI3 as analogue inputs"), 260);
  cb_AD4bis7 = option("cb_AD4bis7", Tr("DI4...DI7 als Analogeingang", "DI4..DI7 as analogue inputs"), 276);
  cb_PortC = option("cb_PortC", QStringLiteral("Port &C als Ausgang"), 292);
  cb_0 = option("cb_0", QStringLiteral("DI0...DI3 als Analogeingang"), 308);
  Button1 = new QPushButton(Tr("&Abbruch", "&Cancel"), this);
  Button1->setGeometry(8, 328, 88, 26);
  Button2 = new QPushButton(QStringLiteral("&OK"), this);
  Button2->setObjectName(QStringLiteral("OKBtn"));
  Button2->setGeometry(105, 328, 88, 26);
  Button2->setDefault(true);
  PinEdit1 = new TPinEdit(this);
  PinEdit1->move(FeldTitel->x() * 2 + FeldTitel->width() + 6, 8);
  connect(OptionsBtn, &QPushButton::clicked, this, [this] { OptionsBtnClick(); });
  connect(Button1, &QPushButton::clicked, this, &QDialog::reject);
  connect(Button2, &QPushButton::clicked, this, &QDialog::accept);
  narrowWidth_ = int(Round(2.5L * FeldTitel->x())) + FeldTitel->width();
  setFixedSize(narrowWidth_, int(Round(1.75L * narrowWidth_)));
}

void TCLabDlg::SetMemo(const QStringList& lines) { Memo1->setPlainText(lines.join(QLatin1Char('\n'))); }

void TCLabDlg::ShowPortEdit(const QString& text, const QString& label) {
  ComListe->hide();
  PortEdit->show();
  PortEdit->setText(text);
  PortLabel->setText(label);
  PortLabel->setVisible(!label.isEmpty());
}

void TCLabDlg::OptionsBtnClick() {
  wide_ = !wide_;
  setFixedWidth(wide_ ? 4 * FeldTitel->x() + FeldTitel->width() + PinEdit1->width() : narrowWidth_);
}

void TCLabDlg::accept() {
  PinEdit1->CommitPending();
  QDialog::accept();
}
