// The digital port cards: what each card is, its registers per step, the
// paced relay card, bases that touch nothing, the dialogs and the records.
#include "devices/carddlgs.h"
#include "devices/pcidigital.h"
#include "devices/portcards.h"
#include "fake_clock.h"
#include "hardware/clabdlg.h"
#include "hardware/pinedit.h"
#include "platform/clock.h"
#include "portcard_fixture.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>

namespace {

class PortCards : public CardTest {};

using Access = ScriptedPorts::Access;

// Sets Model and Address before BuildPorts so the groups are built for that model at that base; a
// card made with Card starts with model 4, as the Cancel test shows.
std::unique_ptr<TBTHardware> PciDigital(uint8_t model, uint16_t base) {
  auto card = std::make_unique<TPCIDigitalkarte>();
  card->Address = base;
  card->Model = model;
  card->BuildPorts();
  auto hw = std::make_unique<TBTHardware>();
  hw->SetDevice(std::move(card));
  return hw;
}

} // namespace

TEST_F(PortCards, EachCardNamesItselfAndItsPins) {
  // One row per card and language (0 German, 1 English): names, palette texts, help context, pin
  // counts, and the short names of the first and last pins.
  struct Case {
    uint8_t language;
    const char *type, *name, *prefix, *palette, *caption;
    int help, inputs, outputs;
    const char *firstInput, *lastInput, *firstOutput, *lastOutput, *lastOutputLong;
  };
  const Case cases[] = {
      {0, "TBTPIO32", "ELV-PIO32-Karte", "PIO-", "ELV-PIO-32", "ELV-PIO-32", 18675, 32, 32, "1A1", "3A9",
       "1E20", "3E22", "Bu 3 - Pin 22"},
      {1, "TBTPIO32", "ELV-PIO32 extension card", "PIO-", "ELV-PIO-32", "ELV-PIO-32", 18675, 32, 32, "1A1",
       "3A9", "1E20", "3E22", "Bu 3 - Pin 22"},
      {0, "TBTOpto_3", "Kolter Opto-3 Karte", "Opto3-", "Kolter\rOpto3", "Kolter - Opto3", 38000, 16, 16,
       "OA0", "OA15", "OI0", "OI15", "Pin 10"},
      {1, "TBTOpto_3", "Kolter Opto-3 card", "Opto3-", "Kolter\rOpto3", "Kolter - Opto3", 38000, 16, 16,
       "OA0", "OA15", "OI0", "OI15", "Pin 10"},
      {0, "TBTPCI_Digital", "Digitale Kolter PCI-Karte", "PCI-D-", "Kolter\rPCI-Digitalkarte",
       "Kolter PCI-Digital", 38000, 16, 16, "OA0", "OA15", "OI0", "OI15", "Optokanal 15"},
      {1, "TBTPCI_Digital", "Digital Kolter PCI card", "PCI-D-", "Kolter\rPCI-digital card",
       "Kolter PCI-Digital", 38000, 16, 16, "OA0", "OA15", "OI0", "OI15", "Input 15"},
      {0, "TBTWatchdogRelaiskarte", "Hygrotec Relaiskarte mit Watchdog", "Rel-",
       "HygroTec-Relais\rmit Watchdog", "Hygrotec Relaiskarte", 18620, 8, 4, "R1", "R8", "E1", "E4",
       "Eingang 4"},
      {1, "TBTWatchdogRelaiskarte", "Hygrotec relay card with watchdog", "Rel-",
       "HygroTec-Relay\rwith Watchdog", "Hygrotec relay card", 18620, 8, 4, "R1", "R8", "I1", "I4",
       "Input 4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + (c.language ? " English" : " German"));
    LanguageScope language(c.language);
    // Base 0 is enough here: the checks read only names and counts, and the card must report the
    // address it was given.
    const auto hw = Card(c.type, 0);
    TIOInterface& card = *hw->Device();
    EXPECT_EQ(card.Name, QString::fromUtf8(c.name));
    EXPECT_EQ(hw->DesignatorPrefix, QLatin1String(c.prefix));
    EXPECT_EQ(hw->PaletteCaption, QString::fromUtf8(c.palette));
    EXPECT_EQ(hw->Beschriftung, QString::fromUtf8(c.caption));
    EXPECT_EQ(hw->HelpContext, c.help);
    ASSERT_EQ(hw->InputCount, c.inputs);
    ASSERT_EQ(hw->OutputCount, c.outputs);
    EXPECT_EQ(card.GetInputShortName(0), QLatin1String(c.firstInput));
    EXPECT_EQ(card.GetInputShortName(c.inputs - 1), QLatin1String(c.lastInput));
    EXPECT_EQ(card.GetOutputShortName(0), QLatin1String(c.firstOutput));
    EXPECT_EQ(card.GetOutputShortName(c.outputs - 1), QLatin1String(c.lastOutput));
    EXPECT_EQ(card.GetOutputName(c.outputs - 1), QString::fromUtf8(c.lastOutputLong));
    EXPECT_EQ(card.Address, 0);
  }
}

// PIO32 inputs run 1A1 to 1A16 for indices 0 to 15, 2A2 to 2A9 for 16 to 23 and 3A2 to 3A9 for 24
// to 31; outputs run 1E20 to 1E35, 2E15 to 2E22 and 3E15 to 3E22 over the same index ranges.
TEST_F(PortCards, ThePio32PinsNameTheirConnectors) {
  const auto hw = Card("TBTPIO32", 0);
  const TIOInterface& card = *hw->Device();
  const std::pair<int, const char*> inputs[] = {{15, "1A16"}, {16, "2A2"}, {23, "2A9"}, {24, "3A2"}};
  for (const auto& [i, name] : inputs)
    EXPECT_EQ(card.GetInputShortName(i), QLatin1String(name));
  EXPECT_EQ(card.GetInputName(16), QStringLiteral("Bu 2 - Pin 2"));
  const std::pair<int, const char*> outputs[] = {{15, "1E35"}, {16, "2E15"}, {23, "2E22"}, {24, "3E15"}};
  for (const auto& [j, name] : outputs)
    EXPECT_EQ(card.GetOutputShortName(j), QLatin1String(name));
}

TEST_F(PortCards, ThePio32WritesTwoWordsAndReadsFourBytes) {
  auto hw = Card("TBTPIO32", 0x300);
  hw->Reset();
  ports.Sequence(0x300, {0x01});
  ports.Sequence(0x301, {0x80});
  ports.Sequence(0x302, {0x00});
  ports.Sequence(0x303, {0xFF});
  // Pins 0, 1 (at 2.5 V) and 15 set bits 0, 1 and 15 of the first word, 0x8003; pins 17 and 31 set
  // bits 1 and 15 of the second word, 0x8002.
  Step(*hw, "1h0000000000000"
            "1"
            "01000000"
            "00000001");
  EXPECT_EQ(ports.Writes, (std::vector<Access>{{0x300, 0x8003, true}, {0x302, 0x8002, true}}))
      << "2.5 V counts as 1";
  // Bit k of byte n becomes output 8n + k, so the bytes 0x01, 0x80, 0x00 and 0xFF put 5 V on
  // outputs 0, 15 and 24 to 31.
  EXPECT_EQ(ports.Reads,
            (std::vector<Access>{
                {0x300, 0x01, false}, {0x301, 0x80, false}, {0x302, 0x00, false}, {0x303, 0xFF, false}}));
  for (int j = 0; j < 32; ++j)
    EXPECT_EQ(Out(*hw, j), j == 0 || j == 15 || j >= 24 ? 5.0L : 0.0L) << j;
}

TEST_F(PortCards, TheOpto3SelectsItsRegistersAndReadsAZeroBitAsHigh) {
  auto hw = Card("TBTOpto_3", 0x2A0);
  hw->Reset();
  ports.Sequence(0x2A0, {0xFE});
  ports.Sequence(0x2A1, {0x7F});
  // Inputs 14 and 15 high give the word 0xC000, written to base + 2 between two writes of 0 to
  // base + 4.
  Step(*hw, "0000000000000011");
  EXPECT_EQ(ports.Writes, (std::vector<Access>{{0x2A4, 0, false}, {0x2A2, 0xC000, true}, {0x2A4, 0, false}}));
  // Only the number of reads is checked, not their order.
  EXPECT_EQ(ports.ReadsOf(0x2A0) + ports.ReadsOf(0x2A1), 2);
  // A bit read as 0 counts as high: 0xFE clears bit 0 and 0x7F clears bit 7 of the second byte, so
  // only outputs 0 and 15 are at 5 V.
  for (int j = 0; j < 16; ++j)
    EXPECT_EQ(Out(*hw, j), j == 0 || j == 15 ? 5.0L : 0.0L) << j;
}

TEST_F(PortCards, EveryPciDigitalModelHasItsGroupsAndRegisters) {
  // One row per model: pin counts, the first short names, the word written to the base with the
  // first and last inputs high, whether the two bytes at base + 4 and + 5 are read, and whether
  // their bits are inverted.
  struct Case {
    uint8_t model;
    int inputs, outputs;
    const char *firstInput, *firstOutput;
    uint16_t written; // with inputs 0 and the last one at 5 V
    bool reads, inverted;
  };
  // Model 0 has 8 inputs, so its first and last bits give 0x0081; the 16-input models give 0x8001.
  // Models 0 and 1 have no outputs and read nothing.
  const Case cases[] = {
      {0, 8, 0, "Re1", "", 0x0081, false, false},    {1, 16, 0, "Re1", "", 0x8001, false, false},
      {2, 16, 16, "Re1", "OI0", 0x8001, true, true}, {3, 16, 16, "DO0", "DI0", 0x8001, true, false},
      {4, 16, 16, "OA0", "OI0", 0x8001, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.model));
    auto hw = PciDigital(c.model, 0x320);
    const TIOInterface& card = *hw->Device();
    ASSERT_EQ(hw->InputCount, c.inputs);
    ASSERT_EQ(hw->OutputCount, c.outputs);
    EXPECT_EQ(card.GetInputShortName(0), QLatin1String(c.firstInput));
    EXPECT_EQ(card.GetOutputShortName(0),
              c.outputs ? QLatin1String(c.firstOutput) : QStringLiteral("Pin nicht vorhanden!"));
    ports.Writes.clear();
    ports.Reads.clear();
    // The two scripted bytes set bit 0 and bit 15 of the input word; a model without inversion
    // shows outputs 0 and 15 high, an inverted model every other output.
    ports.Sequence(0x324, {0x01});
    ports.Sequence(0x325, {0x80});
    hw->Reset();
    std::string levels(size_t(c.inputs), '0');
    levels.front() = levels.back() = '1';
    Step(*hw, levels);
    EXPECT_EQ(ports.WritesTo(0x320), std::vector<uint16_t>{c.written});
    EXPECT_EQ(ports.ReadsOf(0x324) + ports.ReadsOf(0x325), c.reads ? 2 : 0);
    for (int j = 0; j < c.outputs; ++j)
      EXPECT_EQ(Out(*hw, j), (j == 0 || j == 15) != c.inverted ? 5.0L : 0.0L) << j;
    hw->SimStop();
  }
}

// Status bits 5, 4 and 3 set E1, E2 and E4, while E3 is high only when bit 7 is clear; 0xB8 has
// bits 7, 5, 4 and 3 and so gives 1101.
TEST_F(PortCards, TheRelayCardReadsItsInputsFromTheStatusRegister) {
  const std::pair<uint8_t, const char*> cases[] = {{0x00, "0010"}, {0x80, "0000"}, {0x20, "1010"},
                                                   {0x10, "0110"}, {0x08, "0011"}, {0xB8, "1101"}};
  for (const auto& [status, expected] : cases) {
    SCOPED_TRACE(int(status));
    SteppingClock clock;
    auto hw = Card("TBTWatchdogRelaiskarte", 0x340);
    hw->Reset();
    // The inputs come from the status byte at base + 1.
    ports.Sequence(0x341, {status});
    Step(*hw);
    for (int j = 0; j < 4; ++j)
      EXPECT_EQ(Out(*hw, j), expected[j] == '1' ? 5.0L : 0.0L) << "E" << j + 1;
  }
}

// However fast the steps come, two writes lie at least 6 ms of tick count
// apart, the first one too from the start; each is a 2 ms pulse on base + 2.
TEST_F(PortCards, TheRelayCardWritesAtMostOncePer6MsOfTickCount) {
  // Step lengths from far below to above the 6 ms gap, so the pacing must hold whether many steps
  // or few fall within one gap.
  for (const double stepMs : {0.001, 0.1, 0.9, 2.5, 5.5, 7.0}) {
    SCOPED_TRACE(stepMs);
    FakeClock clock;
    auto hw = Card("TBTWatchdogRelaiskarte", 0x340);
    // Each step also moves the clock on by 0.05 ms, so time passes even with 0.001 ms steps.
    hw->SetStepCallback([&clock] { clock.Advance(0.00005); });
    ports.Writes.clear();
    hw->Reset();
    const int64_t start = TickMs();
    std::vector<int64_t> writes;
    while (TickMs() - start < 100) {
      const size_t before = ports.Writes.size();
      // The pattern alternates with the number of writes so far, so each write carries changed
      // data: "01000000" gives 0x02 and "10000001" gives 0x81.
      Step(*hw, writes.size() % 2 ? "10000001" : "01000000");
      if (ports.Writes.size() != before) {
        // A write is three accesses: the data byte to the base, then 1 and 0 to base + 2 as the
        // pulse.
        ASSERT_EQ(ports.Writes.size(), before + 3);
        EXPECT_EQ(ports.Writes[before].Port, 0x340);
        EXPECT_EQ(ports.Writes[before].Value, writes.size() % 2 ? 0x81 : 0x02);
        EXPECT_EQ(ports.Writes[before + 1], (Access{0x342, 1, false}));
        EXPECT_EQ(ports.Writes[before + 2], (Access{0x342, 0, false}));
        writes.push_back(TickMs());
      }
      clock.Advance(stepMs / 1000);
    }
    // With at least 8 ms per write, no more than about 12 fit into 100 ms; at least 5 must happen
    // at every step length.
    ASSERT_GE(writes.size(), 5u);
    // The first write must also wait 6 ms after Reset.
    EXPECT_GE(writes[0] - start, 6);
    for (size_t k = 1; k < writes.size(); ++k)
      EXPECT_GE(writes[k] - writes[k - 1], 6 + 2) << "6 ms between writes, plus the 2 ms pulse";
    hw->SimStop();
  }
}

TEST_F(PortCards, BasesBelow255OrWrappingPastFfffTouchNoPort) {
  // Each card with the number of registers it uses from its base upward.
  const std::pair<const char*, int> cards[] = {
      {"TBTPIO32", 5}, {"TBTOpto_3", 7}, {"TBTPCI_Digital", 6}, {"TBTWatchdogRelaiskarte", 4}};
  for (const auto& [type, registers] : cards) {
    // For the PIO32, with 5 registers, last is 0x10000 - 5 = 0xFFFB; both last + 1 and 0xFFFF
    // would reach past 0xFFFF.
    const int last = 0x10000 - registers; // the highest base whose registers all exist
    // The low bases 0, 1 and 0xFE and the two bases that would wrap must touch nothing; only last,
    // tried after them, must reach the ports.
    for (const int base : {0, 1, 0xFE, last + 1, 0xFFFF, last}) {
      SCOPED_TRACE(std::string(type) + " at " + std::to_string(base));
      SteppingClock clock;
      ports.Writes.clear();
      ports.Reads.clear();
      auto hw = Card(type, uint16_t(base));
      hw->Reset();
      for (int step = 0; step < 200; ++step) {
        // 200 alternating steps 1 ms apart leave room for the relay card's pacing; 32 levels cover
        // the widest card, and Step reads only as many as the component has inputs.
        Step(*hw, std::string(32, step % 2 ? '1' : '0'));
        clock.Advance(0.001);
      }
      hw->SimStop();
      const bool touched = !ports.Writes.empty() || !ports.Reads.empty();
      EXPECT_EQ(touched, base == last);
      ResetPortAccess();
    }
  }
}

// Per card and language: group title, memo text, the address edit shown and the port list hidden,
// and the description built from the accepted address.
TEST_F(PortCards, TheGenericDialogTakesTheAddressAndDescribesTheCard) {
  struct Case {
    uint8_t language;
    const char *type, *caption, *memo;
    QStringList description;
  };
  const Case cases[] = {
      {0,
       "TBTPIO32",
       "Basisadresse [HEX]",
       "Die ELV-PIO32-Karte hat \n- 32 digitale Ausgänge\n- 32 digitale Eingänge\nGeben Sie die auf der "
       "Karte \n"
       "eingestellte Basisadresse als\nHexadezimalwert ein.",
       {"ELV-PIO32-Karte: $03A0", "ELV-PIO32-Karte: $03A1", "ELV-PIO32-Karte: $03A2",
        "ELV-PIO32-Karte: $03A3"}},
      {1,
       "TBTPIO32",
       "Port address [HEX]",
       "The ELV-PIO32 extension card\nis equipped with:\n- 32 digital outputs\n- 32 digital inputs\n"
       "Enter the port address in \nhexadecimal format.",
       {"ELV-PIO32 extension card: $03A0", "ELV-PIO32 extension card: $03A1",
        "ELV-PIO32 extension card: $03A2", "ELV-PIO32 extension card: $03A3"}},
      {0,
       "TBTOpto_3",
       "Basisadresse [HEX]",
       "Die Kolter Opto-3 Karte hat \n- 16 digitale Ausgänge\n- 16 digitale Eingänge\nGeben Sie die auf der "
       "Karte \n"
       "eingestellte Basisadresse als\nHexadezimalwert ein.",
       {"Opto-3 Digital-Ausgänge: 03A0", "Opto-3 Digital-Eingänge: 03A0"}},
      {1,
       "TBTOpto_3",
       "Port address [HEX]",
       "The Kolter Opto-3 card offers:\n- 16 digital outputs\n- 16 digital inputs\nEnter the port address "
       "in\n"
       "hexadecimal format.",
       {"Opto-3 digital outputs: 03A0", "Opto-3 digital inputs: 03A0"}},
      {0,
       "TBTWatchdogRelaiskarte",
       "Portadresse [HEX]",
       "Hygrotec Relaiskarte\n- 8 Relais\n- Eingänge (220V!)\n- Watchdog timer",
       {"Relais: 03A0", "Eingänge (220V!): 03A0"}},
      {1,
       "TBTWatchdogRelaiskarte",
       "Port address [HEX]",
       "Hygrotec relay card\n- 8 Relays\n- 4 inputs (220V!)\n- Watchdog timer",
       {"Relays: 03A0", "Inputs (220V!): 03A0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + (c.language ? " English" : " German"));
    LanguageScope language(c.language);
    auto hw = Card(c.type, 0x2F0);
    Edit<TCLabDlg>(*hw, [&](TCLabDlg& form) {
      EXPECT_EQ(form.windowTitle(), hw->Device()->Name);
      EXPECT_EQ(form.FeldTitel->title(), QString::fromUtf8(c.caption));
      EXPECT_EQ(form.Memo1->toPlainText(), QString::fromUtf8(c.memo));
      EXPECT_TRUE(form.PortEdit->isVisibleTo(&form));
      EXPECT_FALSE(form.ComListe->isVisibleTo(&form));
      // The address shows as hex with no leading zeros or prefix, and lowercase input is accepted:
      // "3a0" becomes 0x3A0 on the card and on each group.
      EXPECT_EQ(form.PortEdit->text(), QStringLiteral("2F0"));
      form.PortEdit->setText(QStringLiteral("3a0"));
      return int(QDialog::Accepted);
    });
    EXPECT_EQ(hw->Device()->Address, 0x3A0);
    for (const auto& port : hw->Device()->Ports)
      EXPECT_EQ(port->Address, 0x3A0);
    // The PIO32 lists each of its four registers with a dollar sign; the other cards give one line
    // per group.
    EXPECT_EQ(hw->Device()->Description, c.description);
  }
  // At 0xFFFC the five PIO32 registers would run past 0xFFFF, so the description names no address.
  auto pio = Card("TBTPIO32", 0xFFFC);
  pio->Device()->Describe();
  EXPECT_EQ(pio->Device()->Description, QStringList{"ELV-PIO32-Karte: keine"}) << "its registers would wrap";
}

// The model choice rebuilds groups and pins while the dialog is open; Cancel
// brings back the model, its groups at the card's address and the user's pin texts.
TEST_F(PortCards, CancelAfterAPciModelChangeRestoresModelGroupsAndPins) {
  auto hw = Card("TBTPCI_Digital", 0x330);
  auto& card = static_cast<TPCIDigitalkarte&>(*hw->Device());
  // A name on pin 3 of group 0, with the pin list rebuilt, so the component's output names carry
  // it.
  hw->Device()->Ports[0]->Pins[3]->LongName = QStringLiteral("door");
  RebuildPinList(card);
  Edit<TPCID_Dlg>(*hw, [&](TPCID_Dlg& form) {
    // The card starts as model 4; a new choice in the combo changes Model, the groups and the pin
    // editor at once, before OK or Cancel.
    EXPECT_EQ(form.ModellCombo->currentIndex(), 4);
    form.ModellCombo->setCurrentIndex(0);
    EXPECT_EQ(card.Model, 0);
    EXPECT_EQ(card.Ports.size(), 1u);
    EXPECT_EQ(card.Ports[0]->Name, QStringLiteral("8 Relais-Ausgänge"));
    EXPECT_EQ(form.PinEdit1->PortList->count(), 1) << "the pin editor follows";
    form.ModellCombo->setCurrentIndex(2);
    EXPECT_EQ(card.Ports[1]->Pins[0]->ShortName, QStringLiteral("OI0"));
    // Rejecting must bring back model 4 with both 16-pin groups and the user's name, not the
    // groups of model 2 chosen last.
    return int(QDialog::Rejected);
  });
  EXPECT_EQ(card.Model, 4);
  ASSERT_EQ(card.Ports.size(), 2u);
  EXPECT_EQ(card.Ports[0]->Name, QStringLiteral("16 Opto-Eingänge"));
  EXPECT_EQ(card.Ports[0]->Pins[3]->LongName, QStringLiteral("door"));
  EXPECT_EQ(card.GetOutputName(3), QStringLiteral("door"));
  EXPECT_EQ(hw->InputCount, 16);
  EXPECT_EQ(hw->OutputCount, 16);
  hw->Reset();
  // Input 0 high writes 0x0001 to 0x330, so the restored groups still carry the card's address.
  Step(*hw, "1");
  EXPECT_EQ(ports.WritesTo(0x330), std::vector<uint16_t>{0x0001}) << "the rebuilt groups still use the card";

  // Accepting keeps model 0, with 8 inputs and no outputs, and the new address 0x338 reaches the
  // group.
  Edit<TPCID_Dlg>(*hw, [](TPCID_Dlg& form) {
    form.ModellCombo->setCurrentIndex(0);
    form.PortEdit->setText(QStringLiteral("338"));
    return int(QDialog::Accepted);
  });
  EXPECT_EQ(card.Model, 0);
  EXPECT_EQ(hw->InputCount, 8);
  EXPECT_EQ(hw->OutputCount, 0);
  EXPECT_EQ(card.Ports[0]->Address, 0x338);
}

TEST_F(PortCards, EveryRecordSavesAndReopensByteIdentical) {
  struct Case {
    const char* type;
    int model; // -1 for cards without one
  };
  // Cards without a model are built with Card, the PCI card with PciDigital for models 0 and 3.
  for (const Case& c : {Case{"TBTPIO32", -1}, Case{"TBTOpto_3", -1}, Case{"TBTWatchdogRelaiskarte", -1},
                        Case{"TBTPCI_Digital", 0}, Case{"TBTPCI_Digital", 3}}) {
    SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.model));
    auto hw = c.model >= 0 ? PciDigital(uint8_t(c.model), 0x3E0) : Card(c.type, 0x3E0);
    // A user text on group 0, pin 1, with the pin list rebuilt, must come back after the round
    // trip, as must the base on the last group.
    hw->Device()->Ports[0]->Pins[1]->LongName = QStringLiteral("user text");
    RebuildPinList(*hw->Device());
    TPlatine board;
    board.AddObject(std::move(hw));
    const QByteArray first = SaveBoard(board);
    TPlatine reopened;
    LoadBoard(reopened, first);
    EXPECT_EQ(SaveBoard(reopened), first);
    const auto& loaded = static_cast<TBTHardware&>(*reopened.Objects.back());
    EXPECT_EQ(loaded.Device()->Address, 0x3E0);
    EXPECT_EQ(loaded.Device()->Ports.back()->Address, 0x3E0);
    EXPECT_EQ(loaded.Device()->Ports[0]->Pins[1]->LongName, QStringLiteral("user text"));
    if (c.model >= 0) {
      EXPECT_EQ(static_cast<TPCIDigitalkarte&>(*loaded.Device()).Model, c.model);
    }
  }
}

TEST_F(PortCards, RecordsWithAStrangeModelOrPinCountAreRefused) {
  auto pci = Card("TBTPCI_Digital", 0x300);
  TPlatine board;
  board.AddObject(std::move(pci));
  const QByteArray good = SaveBoard(board);
  // The bytes after the 16-letter class name; the ASSERT shows 0x02 and 0x04 there for the model 4
  // of a new card.
  const int at = good.indexOf("TPCIDigitalkarte") + 16;
  ASSERT_EQ(good.mid(at, 2), QByteArray("\x02\x04", 2)) << "the model as an Int8";
  // 5 and the byte 0xFF, read as -1, are both out of range; in the three-byte case the expected
  // 260 equals 0x04 + 0x01 * 256.
  for (const auto& [model, message] : {std::pair{QByteArray("\x02\x05", 2), "model 5 out of range"},
                                       std::pair{QByteArray("\x02\xFF", 2), "model -1 out of range"},
                                       std::pair{QByteArray("\x03\x04\x01", 3), "model 260 out of range"}}) {
    QByteArray bad = good;
    bad.replace(at, 2, model);
    TPlatine reopened;
    EXPECT_TRUE(MessageOf<EStreamError>([&] { LoadBoard(reopened, bad); }).contains(QLatin1String(message)))
        << message;
    // A refused record leaves the board empty.
    EXPECT_EQ(reopened.Count(), 0);
  }

  struct Group {
    const char* type;
    int group;
  };
  // Both groups of every card.
  for (const Group& g : {Group{"TBTPIO32", 0}, Group{"TBTPIO32", 1}, Group{"TBTOpto_3", 0},
                         Group{"TBTOpto_3", 1}, Group{"TBTPCI_Digital", 0}, Group{"TBTPCI_Digital", 1},
                         Group{"TBTWatchdogRelaiskarte", 0}, Group{"TBTWatchdogRelaiskarte", 1}}) {
    SCOPED_TRACE(std::string(g.type) + " group " + std::to_string(g.group));
    auto hw = Card(g.type, 0x300);
    TIOPort& group = *hw->Device()->Ports[g.group];
    const int count = group.PinCount();
    const QString name = group.Name;
    // Dropping one pin leaves the saved count one short; the message names the group, the saved
    // count and the device's count, for a 16-pin group 15 and 16.
    group.Pins.pop_back();
    RebuildPinList(*hw->Device());
    TPlatine shorter;
    shorter.AddObject(std::move(hw));
    TPlatine reopened;
    EXPECT_TRUE(MessageOf<EStreamError>([&] { LoadBoard(reopened, SaveBoard(shorter)); })
                    .contains(QStringLiteral("group \"%1\" holds %2 pins, the device has %3")
                                  .arg(name)
                                  .arg(count - 1)
                                  .arg(count)));
    EXPECT_EQ(reopened.Count(), 0);
  }
}
