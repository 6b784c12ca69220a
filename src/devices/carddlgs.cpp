// The card dialogs start narrow, leaving the pin editor outside their right
// edge; the options button widens them by the editor and back.
#include "devices/carddlgs.h"

#include "core/sprachen.h"
#include "hardware/pinedit.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Width is the column every group, list and button takes; a list sits 10 in from each side of its
// group, so it is Width - 20 = 165 wide.
constexpr int Width = 185, Gap = 8;

// Puts the list at the same place in any group, just under the title (y 24), so one helper serves
// every single-list group.
QComboBox* Combo(QGroupBox* group, const char* objectName, const QStringList& items) {
  auto* combo = new QComboBox(group);
  combo->setObjectName(QLatin1String(objectName));
  combo->setGeometry(10, 24, Width - 20, 24);
  combo->addItems(items);
  return combo;
}

// Language 1 picks the English items, any other value the German ones; the two lists need not
// match in length, as the PCI-D description has seven German lines and five English ones.
QStringList Items(std::initializer_list<const char*> german, std::initializer_list<const char*> english) {
  QStringList items;
  for (const char* item : Language == 1 ? english : german)
    items << QString::fromUtf8(item);
  return items;
}

} // namespace

TCardDlg::TCardDlg(const char* objectName, QWidget* parent) : TDeviceDlg(objectName, parent) {
  FeldTitel = InColumn(new QGroupBox(Tr("Basisadresse [HEX]", "Port address [HEX]"), this), Gap, 60);
  FeldTitel->setObjectName(QStringLiteral("FeldTitel"));
  PortEdit = new QLineEdit(FeldTitel);
  PortEdit->setObjectName(QStringLiteral("PortEdit"));
  PortEdit->setGeometry(10, 24, 100, 24);
  // The first card group starts below the address group: 8 + 60 + 8 = 76.
  top_ = Gap + 60 + Gap;
}

// Groups stack downward from top_, each advancing it by its height plus Gap; after the 60-high
// group of PCI-D, top_ goes from 76 to 144.
QGroupBox* TCardDlg::AddGroup(const char* objectName, const QString& title, int height) {
  auto* group = InColumn(new QGroupBox(title, this), top_, height);
  group->setObjectName(QLatin1String(objectName));
  top_ += height + Gap;
  return group;
}

// Must run after the card's own groups are added, since it places everything from top_ and only
// reaches lists that already exist.
void TCardDlg::Complete() {
  // Every list grows with its entries.
  for (QComboBox* list : findChildren<QComboBox*>())
    GrowsWithContent(list);
  Memo1 = AddMemo(top_, 110);
  top_ += 110 + Gap;
  OptionsBtn = InColumn(AddOptionsBtn(Tr("&erweitert >>>", "&Pin information"), this), top_, 24);
  top_ += 24 + Gap;
  AddButtons(top_, CancelBtn, OKBtn);
  top_ += 26 + Gap;
  // The form is as tall as the column or the pin editor plus both gaps, whichever is more; for
  // PCI-D the column ends at 144 + 118 + 32 + 34 = 328.
  Finish(std::max(top_, PinEdit1->height() + 2 * Gap));
}

// Committing first means the card's callback sees the pins the user just edited, not the ones
// stored before; with no callback set, the edit is still committed.
void TCardDlg::Changed(const std::function<void()>& callback) {
  PinEdit1->CommitPending();
  if (callback) callback();
}

TPCID_Dlg::TPCID_Dlg(QWidget* parent) : TCardDlg("TPCID_Dlg", parent) {
  setWindowTitle(Tr("Digitale Kolter-PCI-Karte", "Digital Kolter-PCI extension card"));
  Modellrahmen = AddGroup("Modellrahmen", Tr("Modell", "Type"), 60);
  ModellCombo = Combo(
      Modellrahmen, "ModellCombo",
      Items({"8 Relais", "16 Relais", "16 Relais/16 OPTO-IN", "16 IN/16 OUT (TTL)", "16 IN/16 OUT (OPTO)"},
            {"8 Relays", "16 Relays", "16 Relays/16 Inputs", "16 IN/16 OUT (TTL)", "16 IN/16 OUT (OPTO)"}));
  Complete();
  SetMemo(Items({"Universeller Treiber für", "digitale Kolter-PCI-Karten:", "", "- PCI-Relais-Karte",
                 "- PCI-OPTO-Relais-Karte", "- PCI-16/16", "- OPTO-PCI ..."},
                {"For digital Kolter-PCI cards:", "- PCI-Relay card", "- PCI-OPTO-Relay card", "- PCI-16/16",
                 "- OPTO-PCI ..."}));
  // The lambda reads OnModelChange when it fires, so the card may set it after the dialog is
  // built.
  connect(ModellCombo, &QComboBox::currentIndexChanged, this, [this] { Changed(OnModelChange); });
}

TPCIA_Dlg::TPCIA_Dlg(QWidget* parent) : TCardDlg("TPCIA_Dlg", parent) {
  setWindowTitle(Tr("Analoge Kolter-PCI-Karte", "Analogue Kolter-PCI extension card"));
  GroupBox1 = AddGroup("GroupBox1", Tr("AD-Bereich (Jumper!)", "A/D-Range (Jumper!)"), 60);
  Spannungscombo = Combo(GroupBox1, "Spannungscombo",
                         {QStringLiteral("+/- 10 V"), QStringLiteral("0..10 V"), QStringLiteral("+/-5 V"),
                          QStringLiteral("0..5 V"), QStringLiteral("0..2,5 V")});
  GroupBox2 = AddGroup("GroupBox2", Tr("Modell", "Type"), 60);
  ModellCombo = Combo(GroupBox2, "ModellCombo",
                      Items({"PCI-AD-Karte", "PCI-AD/DA-Karte", "PCI-DA-Karte", "PCI-ADGVT-Karte"},
                            {"PCI-A/D card", "PCI-AD/DA card", "PCI-DA card", "PCI-ADGVT card"}));
  Complete();
  SetMemo(Items(
      {"für analoge Kolter PCI-Karten:", "PCI-AD12-DAC4, PCI-AD16-DAC4", "PCI-AD12, PCI-AD16, PCI-ADGVT"},
      {"for analogue Kolter-PCI cards:", "PCI-AD12-DAC4, PCI-AD16-DAC4", "PCI-AD12, PCI-AD16, PCI-ADGVT"}));
  connect(ModellCombo, &QComboBox::currentIndexChanged, this, [this] { Changed(OnModelChange); });
  // A range change and a model change each commit the pin editor before their own callback runs.
  connect(Spannungscombo, &QComboBox::currentIndexChanged, this, [this] { Changed(OnRangeChange); });
}

TDAC416_Dlg::TDAC416_Dlg(QWidget* parent) : TCardDlg("TDAC416_Dlg", parent) {
  setWindowTitle(QStringLiteral("Kolter PCI-DAC 416"));
  // This group is 84 high rather than 60, to hold the list and the radio pair in two rows.
  GroupBox1 = AddGroup("GroupBox1", Tr("Spannungsbereich (Jumper!)", "Voltage range (Jumpers!)"), 84);
  SpannungsCombo = Combo(GroupBox1, "SpannungsCombo",
                         {QStringLiteral("2,5 Volt"), QStringLiteral("5 Volt"), QStringLiteral("10 Volt")});
  rb_Unipolar = new QRadioButton(QStringLiteral("unipolar"), GroupBox1);
  rb_Unipolar->setObjectName(QStringLiteral("rb_Unipolar"));
  rb_bipolar = new QRadioButton(QStringLiteral("bipolar"), GroupBox1);
  rb_bipolar->setObjectName(QStringLiteral("rb_bipolar"));
  // The group grows until both buttons' captions show whole.
  auto* rows = new QVBoxLayout(GroupBox1);
  rows->setContentsMargins(10, 0, 10, 0);
  rows->addWidget(SpannungsCombo);
  auto* pair = new QHBoxLayout;
  // Equal stretch gives each radio button half the row.
  pair->addWidget(rb_Unipolar, 1);
  pair->addWidget(rb_bipolar, 1);
  rows->addLayout(pair);
  Complete();
  SetMemo(Items({"Spannungsbereich und Basis-", "adresse müssen mit den Ein-",
                 "stellungen der Karte überein-", "stimmen."},
                {"Enter port address and", "voltage range as configured", "on the card."}));
  connect(SpannungsCombo, &QComboBox::currentIndexChanged, this, [this] { Changed(OnRangeChange); });
  // Both buttons share GroupBox1 as parent, so Qt's auto-exclusivity makes rb_Unipolar toggle
  // whichever one is picked, and this one connection covers both.
  connect(rb_Unipolar, &QRadioButton::toggled, this, [this] { Changed(OnRangeChange); });
}

TCounter1Dlg::TCounter1Dlg(QWidget* parent) : TCardDlg("TCounter1Dlg", parent) {
  GroupBox1 = AddGroup("GroupBox1", Tr("Oszillator", "Oscillator"), 60);
  // The oscillator list has no change handler, so choosing another entry neither commits the pin
  // editor nor calls the card.
  CB_OSC = Combo(GroupBox1, "CB_OSC",
                 Items({"extern (via Pin 21)", "4 MHz (nur optional)", "20MHz"},
                       {"external (via Pin 21)", "4 MHz (optional)", "20MHz"}));
  Complete();
  SetMemo(Items({"Kolter COUNTER-1 Karte", "für den Anschluß von", "drei Inkrementalgebern."},
                {"Kolter COUNTER-1 card", "für den Anschluß von", "drei Inkrementalgebern."}));
}
