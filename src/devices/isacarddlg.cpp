// Each card dialog starts narrow; the options button shows the pin editor beside it.
#include "devices/isacarddlg.h"

#include "core/sprachen.h"
#include "hardware/pinedit.h"
#include "platform/pascal.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

QStringList Lines(std::initializer_list<const char*> lines) {
  QStringList list;
  for (const char* line : lines)
    list << QString::fromUtf8(line);
  return list;
}

} // namespace

TIsaCardDlg::TIsaCardDlg(const QString& title, const QString& addressCaption, int choiceHeight,
                         const QStringList& memo) {
  setWindowTitle(title);
  FeldTitel = new QGroupBox(addressCaption, this);
  FeldTitel->setGeometry(8, 8, Width, 52);
  PortEdit = new QLineEdit(FeldTitel);
  PortEdit->setObjectName(QStringLiteral("PortEdit"));
  PortEdit->setGeometry(10, 22, 80, 24);
  PortEdit->hide();
  int top = ChoiceTop + choiceHeight;
  OptionsBtn = new QPushButton(Tr("&erweitert >>>", "&Pin information >>>"), this);
  OptionsBtn->setGeometry(8, top, Width, 24);
  top += 30;
  Memo1 = new QPlainTextEdit(this);
  Memo1->setReadOnly(true);
  Memo1->setFrameShape(QFrame::NoFrame);
  Memo1->setGeometry(8, top, Width, 96);
  Memo1->setPlainText(memo.join(QLatin1Char('\n')));
  top += 102;
  Button2 = new QPushButton(Tr("&Abbruch", "&Cancel"), this);
  Button2->setGeometry(8, top, 88, 26);
  OKBtn = new QPushButton(QStringLiteral("&OK"), this);
  OKBtn->setGeometry(105, top, 88, 26);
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
  setFixedSize(narrowWidth_, top + 34);
}

void TIsaCardDlg::Changed() {
  PinEdit1->CommitPending();
  if (OnChange) OnChange();
}

void TIsaCardDlg::accept() {
  PinEdit1->CommitPending();
  QDialog::accept();
}

TADA162DLG::TADA162DLG()
    : TIsaCardDlg(QStringLiteral("ELV ADA 16-2"), Tr("Portadresse [HEX]", "Port address [hex]"), 52,
                  Language == 1 ? Lines({"ELV ADA 16-2 extension card", "with eight analogue inputs",
                                         "and eight analogue outputs.", "Range +/- 2 Volt"})
                                : Lines({"ELV- ADA 16-2 Wandlerkarte", "mit acht Analogeingängen  und",
                                         "acht Analogausgängen +/- 2V."})) {
  GroupBox1 = new QGroupBox(Tr("Auflösung A/D-Wandler", "A/D converter resolution"), this);
  GroupBox1->setGeometry(8, ChoiceTop, Width, 48);
  CB_ADBits = new QComboBox(GroupBox1);
  CB_ADBits->setGeometry(10, 18, 100, 24);
  CB_ADBits->addItems(
      Lines({"16 Bit", "15 Bit", "14 Bit", "13 Bit", "12 Bit", "11 Bit", "10 Bit", "  9 Bit"}));
}

TAD12LC_Dlg::TAD12LC_Dlg()
    : TIsaCardDlg(Tr("Kolter AD12LC Meßkarte", "Kolter AD12LC extension card"),
                  Tr("Basisadresse [HEX]", "Port address [HEX]"), 96,
                  Language == 1 ? Lines({"Kolter ADC12LC card (ISA)", "- 16 analogue inputs",
                                         "- digital I/O-port (8 bit)"})
                                : Lines({"Kolter AD12LC Meßkarte (ISA)", "", "- 16 analoge Eingänge ",
                                         "- digitaler 8 Bit-I/O-Port"})) {
  auto pair = [this](const QString& caption, int top, QRadioButton*& first, const QString& firstText,
                     QRadioButton*& second, const QString& secondText) {
    auto* box = new QGroupBox(caption, this);
    box->setGeometry(8, top, Width, 44);
    first = new QRadioButton(firstText, box);
    first->setGeometry(10, 20, 85, 20);
    second = new QRadioButton(secondText, box);
    second->setGeometry(95, 20, 85, 20);
    for (QRadioButton* button : {first, second})
      connect(button, &QRadioButton::clicked, this, [this] { Changed(); });
    return box;
  };
  GroupBox1 = pair(Tr("Analogport", "Analogue port"), ChoiceTop, bipolar, QStringLiteral("&bipolar"),
                   unipolar, QStringLiteral("&unipolar"));
  GroupBox2 = pair(Tr("Digitalport", "Digital port"), ChoiceTop + 48, alsAusgang,
                   Tr("als Aus&gang", "as &output"), alsEingang, Tr("als &Eingang", "as &input"));
}

TADGVT_Dlg::TADGVT_Dlg()
    : TIsaCardDlg(QStringLiteral("Kolter ADGVT 12/16"), Tr("Basisadresse [HEX]", "Port address [HEX]"), 52,
                  Language == 1
                      ? Lines({"Kolter ADGVT extension card", "", "Enter port address and",
                               "voltage range as configured", "on the card."})
                      : Lines({"Kolter ADGVT 12/16 Meßkarte ", "", "Spannungsbereich und Basis-",
                               "adresse müssen mit den Ein-", "stellungen der Karte überein-", "stimmen."})) {
  GroupBox1 = new QGroupBox(Tr("Spannungsbereich", "Voltage range"), this);
  GroupBox1->setGeometry(8, ChoiceTop, Width, 48);
  SpannungsCombo = new QComboBox(GroupBox1);
  SpannungsCombo->setGeometry(10, 18, 120, 24);
  SpannungsCombo->addItems(Lines({"+/- 3.3 Volt", "+/- 5 Volt", "+/- 10 Volt"}));
  connect(SpannungsCombo, &QComboBox::currentIndexChanged, this, [this] { Changed(); });
}
