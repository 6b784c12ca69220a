// Each card dialog starts narrow; the options button shows the pin editor beside it.
#include "devices/isacarddlg.h"

#include "core/sprachen.h"
#include "hardware/pinedit.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Each literal is read as UTF-8, so description lines with umlauts keep them.
QStringList Lines(std::initializer_list<const char*> lines) {
  QStringList list;
  for (const char* line : lines)
    list << QString::fromUtf8(line);
  return list;
}

} // namespace

// The address edit is created hidden, and getKonfigData or ShowDialog of the owning card shows it.
// The choices start at 64: the address group's top of 8, plus its height of 52, plus a gap of 4.
TIsaCardDlg::TIsaCardDlg(const char* objectName, const QString& title, const QString& addressCaption)
    : TDeviceDlg(objectName, nullptr) {
  setWindowTitle(title);
  FeldTitel = InColumn(new QGroupBox(addressCaption, this), 8, 52);
  PortEdit = new QLineEdit(FeldTitel);
  PortEdit->setObjectName(QStringLiteral("PortEdit"));
  PortEdit->setGeometry(10, 22, 80, 24);
  PortEdit->hide();
  top_ = 64;
}

// Each group is placed at top_, and top_ then moves down by the group's height plus 4. For
// example, the first group, 48 high, sits at 64, and a following group starts at 116.
QGroupBox* TIsaCardDlg::AddChoice(const QString& title, int height) {
  auto* group = InColumn(new QGroupBox(title, this), top_, height);
  top_ += height + 4;
  return group;
}

// Complete must come after the last AddChoice, since everything it places hangs on the final top_.
// The memo spans top_+30 to top_+126, the buttons sit at top_+132, and the form is 34 taller than
// that.
void TIsaCardDlg::Complete(const QStringList& memo) {
  OptionsBtn = InColumn(AddOptionsBtn(Tr("&erweitert >>>", "&Pin information >>>"), this), top_, 24);
  Memo1 = AddMemo(top_ + 30, 96);
  Memo1->setFrameShape(QFrame::NoFrame);
  Memo1->setPlainText(memo.join(QLatin1Char('\n')));
  const int buttons = top_ + 132;
  AddButtons(buttons, Button2, OKBtn);
  Finish(buttons + 34);
}

// When no owner has set OnChange, which is so before ShowDialog sets it and after it clears it, a
// change only commits the pin editor.
void TIsaCardDlg::Changed() {
  PinEdit1->CommitPending();
  if (OnChange) OnChange();
}

TADA162DLG::TADA162DLG()
    : TIsaCardDlg("TADA162DLG", QStringLiteral("ELV ADA 16-2"),
                  Tr("Portadresse [HEX]", "Port address [hex]")) {
  GroupBox1 = AddChoice(Tr("Auflösung A/D-Wandler", "A/D converter resolution"), 48);
  CB_ADBits = new QComboBox(GroupBox1);
  CB_ADBits->setGeometry(10, 18, 100, 24);
  // Item i stands for 16 − i bits. Its index is what TADA162AInPort::SetResolution shifts 65535
  // by, so the list order must not change.
  CB_ADBits->addItems(
      Lines({"16 Bit", "15 Bit", "14 Bit", "13 Bit", "12 Bit", "11 Bit", "10 Bit", "  9 Bit"}));
  Complete(Language == 1 ? Lines({"ELV ADA 16-2 extension card", "with eight analogue inputs",
                                  "and eight analogue outputs.", "Range +/- 2 Volt"})
                         : Lines({"ELV- ADA 16-2 Wandlerkarte", "mit acht Analogeingängen  und",
                                  "acht Analogausgängen +/- 2V."}));
}

TAD12LC_Dlg::TAD12LC_Dlg()
    : TIsaCardDlg("TAD12LC_Dlg", Tr("Kolter AD12LC Meßkarte", "Kolter AD12LC extension card"),
                  Tr("Basisadresse [HEX]", "Port address [HEX]")) {
  // Each pair is a 44-high group whose two radio buttons both lead to Changed. Qt emits clicked
  // only for user clicks, not for setChecked, so filling the form in getKonfigData triggers no
  // change.
  auto pair = [this](const QString& caption, QRadioButton*& first, const QString& firstText,
                     QRadioButton*& second, const QString& secondText) {
    auto* box = AddChoice(caption, 44);
    AddPair(*box, first, firstText, second, secondText);
    for (QRadioButton* button : {first, second})
      connect(button, &QRadioButton::clicked, this, [this] { Changed(); });
    return box;
  };
  GroupBox1 = pair(Tr("Analogport", "Analogue port"), bipolar, QStringLiteral("&bipolar"), unipolar,
                   QStringLiteral("&unipolar"));
  GroupBox2 = pair(Tr("Digitalport", "Digital port"), alsAusgang, Tr("als Aus&gang", "as &output"),
                   alsEingang, Tr("als &Eingang", "as &input"));
  Complete(Language == 1
               ? Lines({"Kolter ADC12LC card (ISA)", "- 16 analogue inputs", "- digital I/O-port (8 bit)"})
               : Lines({"Kolter AD12LC Meßkarte (ISA)", "", "- 16 analoge Eingänge ",
                        "- digitaler 8 Bit-I/O-Port"}));
}

TADGVT_Dlg::TADGVT_Dlg()
    : TIsaCardDlg("TADGVT_Dlg", QStringLiteral("Kolter ADGVT 12/16"),
                  Tr("Basisadresse [HEX]", "Port address [HEX]")) {
  GroupBox1 = AddChoice(Tr("Spannungsbereich", "Voltage range"), 48);
  SpannungsCombo = new QComboBox(GroupBox1);
  SpannungsCombo->setGeometry(10, 18, 120, 24);
  SpannungsCombo->addItems(Lines({"+/- 3.3 Volt", "+/- 5 Volt", "+/- 10 Volt"}));
  // currentIndexChanged also fires for setCurrentIndex from code, as in TADGVT::getKonfigData.
  // Such a call runs while OnChange is still unset, or with an index TADGVT's handler ignores.
  connect(SpannungsCombo, &QComboBox::currentIndexChanged, this, [this] { Changed(); });
  Complete(Language == 1
               ? Lines({"Kolter ADGVT extension card", "", "Enter port address and",
                        "voltage range as configured", "on the card."})
               : Lines({"Kolter ADGVT 12/16 Meßkarte ", "", "Spannungsbereich und Basis-",
                        "adresse müssen mit den Ein-", "stellungen der Karte überein-", "stimmen."}));
}
