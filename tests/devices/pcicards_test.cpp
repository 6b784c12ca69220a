// The Kolter PCI measuring cards: what each card is, its register map per
// step, bases that touch nothing, model and range choices in the dialogs with
// Cancel, and the records.
#include "devices/carddlgs.h"
#include "devices/pcicards.h"
#include "fake_clock.h"
#include "hardware/pinedit.h"
#include "portcard_fixture.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <limits>

namespace {

class PciCards : public CardTest {};

using Access = ScriptedPorts::Access;

// Model is set before BuildPorts so that the groups match it. The range is applied after the pins
// exist, because it sets their limits. Address is set first, and the cancel test expects every
// group to sit at that address.
std::unique_ptr<TBTHardware> Analog(uint8_t model, uint8_t range, uint16_t base) {
  auto card = std::make_unique<TPCIAnalogkarte>();
  card->Address = base;
  card->Model = model;
  card->BuildPorts();
  card->Range = range;
  card->ApplyRange();
  auto hw = std::make_unique<TBTHardware>();
  hw->SetDevice(std::move(card));
  return hw;
}

// The cast holds only for hardware built by Analog().
TPCIAnalogkarte& AnalogCard(TBTHardware& hw) { return static_cast<TPCIAnalogkarte&>(*hw.Device()); }

// Group names in port order, which the tests compare against lists.
QStringList Names(const TIOInterface& card) {
  QStringList names;
  for (const auto& port : card.Ports)
    names << port->Name;
  return names;
}

QStringList Items(const QComboBox& combo) {
  QStringList items;
  for (int i = 0; i < combo.count(); ++i)
    items << combo.itemText(i);
  return items;
}

} // namespace

TEST_F(PciCards, EachCardNamesItselfAndItsPins) {
  struct Case {
    uint8_t language;
    const char *type, *name, *prefix, *palette, *caption;
    int inputs, outputs;
    const char *firstInput, *firstOutput, *firstOutputLong;
    uint16_t base;
  };
  // The counter starts at base 0xC000, while the other cards start at 0. The counter's output long
  // name and the analogue card's texts change with the language.
  const Case cases[] = {
      {0, "TBTPCI_Analog", "Analoge Kolter PCI-Karte", "PCI-A-", "Kolter\rPCI-Analogkarte",
       "Kolter PCI-Analog", 5, 17, "DAA", "A0", "Analog 0", 0},
      {1, "TBTPCI_Analog", "Analogue Kolter PCI card", "PCI-A-", "Kolter\rPCI-AD/DA card", "Kolter PCI-AD/DA",
       5, 17, "DAA", "A0", "Analogue 0", 0},
      {0, "TBTDAC416", "Kolter PCI-DAC 416", "DA", "Kolter\rPCI-DAC 416", "PCI-DAC 416", 6, 0, "DA1", "", "",
       0},
      {0, "TBTCounter1", "Kolter PCI-COUNTER", "CNT", "Kolter\rPCI-Counter", "CNT", 3, 3, "DIO1", "Z1",
       "Zähler 1", 0xC000},
      {1, "TBTCounter1", "Kolter PCI-COUNTER", "CNT", "Kolter\rPCI-Counter", "CNT", 3, 3, "DIO1", "Z1",
       "Counter 1", 0xC000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + (c.language ? " English" : " German"));
    LanguageScope language(c.language);
    TBTHardware hw(QLatin1String(c.type));
    const TIOInterface& card = *hw.Device();
    EXPECT_EQ(card.Name, QString::fromUtf8(c.name));
    EXPECT_EQ(hw.DesignatorPrefix, QLatin1String(c.prefix));
    EXPECT_EQ(hw.PaletteCaption, QString::fromUtf8(c.palette));
    EXPECT_EQ(hw.Beschriftung, QString::fromUtf8(c.caption));
    EXPECT_EQ(hw.HelpContext, 38000);
    ASSERT_EQ(hw.InputCount, c.inputs);
    ASSERT_EQ(hw.OutputCount, c.outputs);
    EXPECT_EQ(card.GetInputShortName(0), QLatin1String(c.firstInput));
    if (c.outputs > 0) {
      EXPECT_EQ(card.GetOutputShortName(0), QLatin1String(c.firstOutput));
      EXPECT_EQ(card.GetOutputName(0), QString::fromUtf8(c.firstOutputLong));
    }
    EXPECT_EQ(card.Address, c.base);
  }
}

TEST_F(PciCards, EveryAnalogueModelHasItsGroups) {
  struct Case {
    uint8_t model;
    QStringList groups;
    int inputs, outputs;
  };
  // The counts are seen from the circuit. Model 1 takes four converter values and one digital
  // output (5 inputs) and gives 16 A/D values and one digital input (17 outputs). Model 3 gives
  // only the 16 A/D values.
  const Case cases[] = {
      {0, {"Analog-Eingänge", "Digital-Ausgang", "Digital-Eingang"}, 1, 17},
      {1, {"Analog-Eingänge", "Analog-Ausgänge", "Digital-Ausgang", "Digital-Eingang"}, 5, 17},
      {2, {"Analog-Ausgänge", "Digital-Ausgang", "Digital-Eingang"}, 5, 1},
      {3, {"Analog-Eingänge"}, 0, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.model));
    const auto hw = Analog(c.model, 0, 0);
    EXPECT_EQ(Names(*hw->Device()), c.groups);
    EXPECT_EQ(hw->InputCount, c.inputs);
    EXPECT_EQ(hw->OutputCount, c.outputs);
  }
}

// Select the next channel (waiting 0.3 ms with the circuit running on), start
// it, and read it once the card says ready.
TEST_F(PciCards, AnAnalogueInputTakesThreeStepsPerChannelOnceTheCardIsReady) {
  FakeClock clock;
  auto hw = Analog(3, 1, 0x400); // 0..10 V
  int pumped = 0;
  // Each pump advances the fake clock by 10 us, so the 0.3 ms select wait needs about 30 pumps.
  hw->SetStepCallback([&] {
    ++pumped;
    clock.Advance(0.00001);
  });
  hw->Reset();
  // One status read happens per step; only the third answer, 1, lets the step go on to read the
  // data.
  ports.Sequence(0x401, {0, 0, 1});
  // Two data reads of 0xFF, high byte first, give full scale, which is 10 V on the 0..10 V range.
  ports.Sequence(0x400, {0xFF, 0xFF});
  const int64_t before = clock.now;
  Step(*hw);
  // After Reset, channel 1 is the first selected, so its value lands on output 1 and the next
  // select writes 2.
  EXPECT_EQ(ports.Writes, (std::vector<Access>{{0x404, 1, false}}));
  EXPECT_GE(clock.now - before, int64_t(0.0003 * clock.Frequency()));
  EXPECT_GT(pumped, 0);
  Step(*hw);
  // The start is a pulse: 1 and then 0 to the base register. The output keeps its old value until
  // the read step.
  EXPECT_EQ(ports.Writes, (std::vector<Access>{{0x404, 1, false}, {0x400, 1, false}, {0x400, 0, false}}));
  EXPECT_EQ(Out(*hw, 1), 0.0L);
  ports.Writes.clear();
  Step(*hw);
  EXPECT_EQ(ports.Writes, (std::vector<Access>{{0x400, 1, false}, {0x400, 3, false}}));
  EXPECT_EQ(ports.ReadsOf(0x400), 2);
  EXPECT_EQ(Out(*hw, 1), 10.0L) << "channel 1, high byte first";
  ports.Writes.clear();
  Step(*hw);
  EXPECT_EQ(ports.Writes, (std::vector<Access>{{0x404, 2, false}})) << "on to the next channel";
  hw->SimStop();
}

TEST_F(PciCards, ACardThatNeverGetsReadyKeepsItsPinsAndWaitsOnlyToSelect) {
  FakeClock clock;
  // A status of 0xFE is never ready, so after one select and one start pulse every later step only
  // reads the status.
  auto hw = Analog(3, 0, 0x400);
  hw->SetStepCallback([&] { clock.Advance(0.00001); });
  hw->Reset();
  for (int i = 0; i < 16; ++i)
    hw->Device()->Ports[0]->Pins[i]->Value = 1.5L;
  ports.Sequence(0x401, {0xFE});
  for (int step = 0; step < 50; ++step) {
    const int64_t before = clock.now;
    const size_t reads = ports.Reads.size();
    Step(*hw);
    // At most 0.31 ms per step leaves room for the 0.3 ms select wait plus one 10 us pump.
    EXPECT_LE(clock.now - before, int64_t(0.00031 * clock.Frequency())) << step;
    EXPECT_EQ(ports.Reads.size(), reads + 1) << "only the status";
  }
  EXPECT_EQ(ports.Writes.size(), 3u) << "one select, one start";
  for (int j = 0; j < 16; ++j)
    EXPECT_EQ(Out(*hw, j), 1.5L) << j;
  hw->SimStop();
}

TEST_F(PciCards, TheAnalogueCardWritesItsConvertersAndDigitalLines) {
  SteppingClock clock;
  auto hw = Analog(1, 0, 0x400);
  hw->Reset();
  ports.Sequence(0x401, {0});
  ports.Sequence(0x411, {0x02});
  // Each converter gets a low byte and a high nibble of a 12-bit code over -10..10 V. 5 V gives
  // 15/20 × 4095 ≈ 3071 = 0xBFF, which is written as FF and then 0B. 0 V gives 0x800, and 2.5 V
  // gives 0x9FF. The select comes first and the digital output last.
  Step(*hw, "10h0h"); // DAA 5 V, DAB 0 V, DAC 2.5 V, DAD 0 V on -10..10 V; DO at 2.5 V
  EXPECT_EQ(ports.Writes, (std::vector<Access>{{0x404, 1, false},
                                               {0x420, 0xFF, false},
                                               {0x424, 0x0B, false},
                                               {0x428, 0x00, false},
                                               {0x42C, 0x08, false},
                                               {0x430, 0xFF, false},
                                               {0x434, 0x09, false},
                                               {0x438, 0x00, false},
                                               {0x43C, 0x08, false},
                                               {0x410, 1, false}}));
  EXPECT_EQ(ports.ReadsOf(0x41D), 1) << "the converters take their values";
  // Status 0x02 at 0x411 has bit 1 set, so the digital input reads 5 V; 0xFD clears that bit and
  // it reads 0.
  EXPECT_EQ(Out(*hw, 16), 5.0L) << "DI is bit 1";
  ports.Sequence(0x411, {0xFD});
  Step(*hw, "00000");
  EXPECT_EQ(Out(*hw, 16), 0.0L);
  // The digital output follows the inputs: 1 for 2.5 V in the first step and 0 in the second.
  EXPECT_EQ(ports.WritesTo(0x410), (std::vector<uint16_t>{1, 0}));
  hw->SimStop();
}

TEST_F(PciCards, TheDac416ScalesByRangeAndPolarity) {
  struct Case {
    uint8_t range;
    bool unipolar;
    Extended volts;
    uint16_t raw;
  };
  // Range 0, 1 and 2 mean 2.5, 5 and 10 V full scale over 16 bits. Unipolar 5 V at 2.5 V gives
  // half of 65535, rounded to 32768. Bipolar 0 V gives 32768. Values past full scale clamp, and
  // NaN gives 0.
  const Case cases[] = {{2, true, 10.0L, 65535},
                        {2, false, -10.0L, 0},
                        {2, false, 0.0L, 32768},
                        {2, true, 0.0L, 0},
                        {0, false, 2.5L, 65535},
                        {1, true, 2.5L, 32768},
                        {1, true, 7.0L, 65535},
                        {0, false, -3.0L, 0},
                        // values no converter can take
                        {2, false, std::numeric_limits<Extended>::quiet_NaN(), 0},
                        {2, false, std::numeric_limits<Extended>::infinity(), 65535},
                        {2, false, -std::numeric_limits<Extended>::infinity(), 0},
                        {2, false, 1e308L, 65535}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.range) << (c.unipolar ? " unipolar " : " bipolar ")
                                    << double(c.volts));
    TBTHardware hw(QStringLiteral("TBTDAC416"));
    auto& card = static_cast<TDAC416&>(*hw.Device());
    card.Address = 0x500;
    card.AddressChanged();
    card.SetRange(c.range, c.unipolar);
    hw.Reset();
    ports.Writes.clear();
    for (int i = 0; i < 4; ++i)
      card.Ports[0]->Pins[i]->Value = i == 2 ? c.volts : 0.0L;
    // Digital output pin 1 at 2.5 V sets bit 1, which makes the write to 0x53C equal 2.
    card.Ports[1]->Pins[1]->Value = 2.5L;
    card.MachEsJetzt();
    const uint16_t zero = c.unipolar ? 0 : 32768;
    EXPECT_EQ(ports.Writes, (std::vector<Access>{{0x500, zero, true},
                                                 {0x504, zero, true},
                                                 {0x508, c.raw, true},
                                                 {0x50C, zero, true},
                                                 {0x538, 0, false},
                                                 {0x53C, 2, false}}));
    hw.SimStop();
  }
}

TEST_F(PciCards, TheCounterShowsSignedCountsAndItsStartSetsTheOscillator) {
  for (const int oscillator : {0, 1, 2}) {
    SCOPED_TRACE(oscillator);
    TBTHardware hw(QStringLiteral("TBTCounter1"));
    auto& card = static_cast<TCounter1&>(*hw.Device());
    card.Oscillator = oscillator;
    ports.Writes.clear();
    hw.Reset();
    // Reset writes oscillator + 1 to the control register, then clears the three counters, which
    // lie 32 registers apart.
    EXPECT_EQ(ports.Writes, (std::vector<Access>{{0xC0F8, uint16_t(oscillator + 1), false},
                                                 {0xC000, 0, false},
                                                 {0xC020, 0, false},
                                                 {0xC040, 0, false}}));
    hw.SimStop();
  }

  TBTHardware hw(QStringLiteral("TBTCounter1"));
  hw.Reset();
  // Each counter gives three count bytes low first and a fourth byte for the sign. 00 01 00 with
  // 01 is 256 counted down (-256), and 34 12 00 with 80 is -4660.
  const uint8_t counters[3][4] = {
      {0x00, 0x01, 0x00, 0x01}, {0xFF, 0xFF, 0xFF, 0x00}, {0x34, 0x12, 0x00, 0x80}};
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 4; ++k)
      ports.Sequence(uint16_t(0xC000 + 32 * i + 4 * (k + 1)), {counters[i][k]});
  ports.Reads.clear();
  ports.Writes.clear();
  Step(hw, "101");
  EXPECT_EQ(Out(hw, 0), -256.0L) << "256 counted down";
  EXPECT_EQ(Out(hw, 1), 16777215.0L);
  EXPECT_EQ(Out(hw, 2), -4660.0L);
  // Each of the three counters takes five reads: its latch at the base and then four bytes at +4
  // to +16.
  ASSERT_EQ(ports.Reads.size(), 15u);
  for (int k = 0; k < 5; ++k)
    EXPECT_EQ(ports.Reads[size_t(k)].Port, 0xC000 + 4 * k) << "the latch read first";
  EXPECT_EQ(ports.Writes, (std::vector<Access>{{0xC0FC, 5, false}}));
  hw.SimStop();
}

TEST_F(PciCards, BasesBelow255OrWrappingPastFfffTouchNoPort) {
  const std::pair<const char*, int> cards[] = {
      {"TBTPCI_Analog", 61}, {"TBTDAC416", 81}, {"TBTCounter1", 256}};
  for (const auto& [type, registers] : cards) {
    // last is the highest base whose registers still fit below 0x10000. For the counter that is
    // 0xFF00, and 0xFF01 would wrap.
    const int last = 0x10000 - registers;
    for (const int base : {0, 1, 0xFE, last + 1, 0xFFFF, last}) {
      SCOPED_TRACE(std::string(type) + " at " + std::to_string(base));
      SteppingClock clock;
      ports.Writes.clear();
      ports.Reads.clear();
      // A status of 1 lets the analogue card proceed if it were allowed to touch ports.
      ports.Sequence(uint16_t(base + 1), {1});
      auto hw = Card(type, uint16_t(base));
      hw->Reset();
      for (int step = 0; step < 10; ++step)
        Step(*hw, std::string(8, step % 2 ? '1' : '0'));
      hw->SimStop();
      const bool touched = !ports.Writes.empty() || !ports.Reads.empty();
      // Bases 0, 1 and 0xFE are below 255, and bases past last wrap, so only last itself may touch
      // ports.
      EXPECT_EQ(touched, base == last);
      ResetPortAccess();
    }
  }
}

TEST_F(PciCards, TheDialogsShowTheirChoicesInEitherLanguage) {
  struct Case {
    uint8_t language;
    const char *rangeGroup, *modelGroup, *memoStart, *options, *cancel;
    QStringList models;
  };
  const Case cases[] = {
      {0,
       "AD-Bereich (Jumper!)",
       "Modell",
       "für analoge Kolter PCI-Karten:\nPCI-AD12-DAC4",
       "&erweitert >>>",
       "&Abbruch",
       {"PCI-AD-Karte", "PCI-AD/DA-Karte", "PCI-DA-Karte", "PCI-ADGVT-Karte"}},
      {1,
       "A/D-Range (Jumper!)",
       "Type",
       "for analogue Kolter-PCI cards:\nPCI-AD12-DAC4",
       "&Pin information",
       "&Cancel",
       {"PCI-A/D card", "PCI-AD/DA card", "PCI-DA card", "PCI-ADGVT card"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.language));
    LanguageScope language(c.language);
    // Model 1 and range 2 must appear as the combo indices 1 and 2, and the base as hex "2C0".
    auto hw = Analog(1, 2, 0x2C0);
    Edit<TPCIA_Dlg>(*hw, [&](TPCIA_Dlg& form) {
      EXPECT_EQ(form.windowTitle(), hw->Device()->Name);
      EXPECT_EQ(form.FeldTitel->title(),
                c.language ? QStringLiteral("Port address [HEX]") : QStringLiteral("Basisadresse [HEX]"));
      EXPECT_EQ(form.PortEdit->text(), QStringLiteral("2C0"));
      EXPECT_EQ(form.GroupBox1->title(), QString::fromUtf8(c.rangeGroup));
      EXPECT_EQ(form.GroupBox2->title(), QString::fromUtf8(c.modelGroup));
      EXPECT_EQ(Items(*form.Spannungscombo),
                (QStringList{"+/- 10 V", "0..10 V", "+/-5 V", "0..5 V", "0..2,5 V"}));
      EXPECT_EQ(Items(*form.ModellCombo), c.models);
      EXPECT_EQ(form.ModellCombo->currentIndex(), 1);
      EXPECT_EQ(form.Spannungscombo->currentIndex(), 2);
      EXPECT_TRUE(form.Memo1->toPlainText().startsWith(QString::fromUtf8(c.memoStart)));
      EXPECT_EQ(form.OptionsBtn->text(), QString::fromUtf8(c.options));
      EXPECT_EQ(form.CancelBtn->text(), QString::fromUtf8(c.cancel));
      const int narrow = form.width();
      EXPECT_LE(narrow, form.PinEdit1->x()) << "the pin editor waits outside";
      // The options button widens the form to reveal the pin editor, and a second click restores
      // the narrow width.
      form.OptionsBtn->click();
      EXPECT_GE(form.width(), form.PinEdit1->x() + form.PinEdit1->width());
      form.OptionsBtn->click();
      EXPECT_EQ(form.width(), narrow);
      return int(QDialog::Rejected);
    });
  }

  LanguageScope english(1);
  TBTHardware dac(QStringLiteral("TBTDAC416"));
  Edit<TDAC416_Dlg>(dac, [](TDAC416_Dlg& form) {
    EXPECT_EQ(form.GroupBox1->title(), QStringLiteral("Voltage range (Jumpers!)"));
    EXPECT_EQ(Items(*form.SpannungsCombo), (QStringList{"2,5 Volt", "5 Volt", "10 Volt"}));
    // A fresh DAC416 is range 0 and bipolar.
    EXPECT_TRUE(form.rb_bipolar->isChecked());
    EXPECT_EQ(form.Memo1->toPlainText(),
              QStringLiteral("Enter port address and\nvoltage range as configured\non the card."));
    return int(QDialog::Rejected);
  });
  TBTHardware counter(QStringLiteral("TBTCounter1"));
  Edit<TCounter1Dlg>(counter, [](TCounter1Dlg& form) {
    EXPECT_EQ(form.GroupBox1->title(), QStringLiteral("Oscillator"));
    EXPECT_EQ(Items(*form.CB_OSC), (QStringList{"external (via Pin 21)", "4 MHz (optional)", "20MHz"}));
    EXPECT_EQ(form.CB_OSC->currentIndex(), 2);
    EXPECT_EQ(form.FeldTitel->title(), QStringLiteral("Port address [HEX]"));
    EXPECT_EQ(form.PortEdit->text(), QStringLiteral("C000"));
    EXPECT_TRUE(form.Memo1->toPlainText().startsWith(QStringLiteral("Kolter COUNTER-1 card\n")));
    form.CB_OSC->setCurrentIndex(0);
    // Lowercase hex is accepted and stored as 0xD000 on the group that carries the address.
    form.PortEdit->setText(QStringLiteral("d000"));
    return int(QDialog::Accepted);
  });
  const auto& card = static_cast<const TCounter1&>(*counter.Device());
  EXPECT_EQ(card.Oscillator, 0);
  EXPECT_EQ(card.Ports[1]->Address, 0xD000);
}

// Model 1 to 2 removes the A/D inputs; back to 0 brings them with the chosen
// range. Cancel restores model 1, its groups at the card's address, the range and the user's pins.
TEST_F(PciCards, CancelAfterAnAnalogueModelChangeRestoresModelRangeAndPins) {
  auto hw = Analog(1, 3, 0x2C0);
  TPCIAnalogkarte& card = AnalogCard(*hw);
  // RebuildPinList makes the renamed pin visible to the dialog's pin editor.
  card.Ports[0]->Pins[5]->LongName = QStringLiteral("probe");
  RebuildPinList(card);
  Edit<TPCIA_Dlg>(*hw, [&](TPCIA_Dlg& form) {
    // The combo changes the card while the dialog is open: model 2 drops the A/D group and
    // disables the range choice.
    form.ModellCombo->setCurrentIndex(2);
    EXPECT_EQ(Names(card), (QStringList{"Analog-Ausgänge", "Digital-Ausgang", "Digital-Eingang"}));
    EXPECT_FALSE(form.Spannungscombo->isEnabled());
    EXPECT_EQ(form.PinEdit1->PortList->count(), 3);
    form.ModellCombo->setCurrentIndex(0);
    EXPECT_TRUE(form.Spannungscombo->isEnabled());
    // Coming back to model 0 rebuilds the A/D pins with the chosen range 3, 0..5 V; range 4 then
    // gives 2.5 V.
    EXPECT_EQ(card.Ports[0]->Pins[0]->Maximum, 5.0L) << "range 3 again";
    form.Spannungscombo->setCurrentIndex(4);
    EXPECT_EQ(card.Ports[0]->Pins[15]->Maximum, 2.5L);
    return int(QDialog::Rejected);
  });
  // Rejecting restores model, range, groups, the user's pin name and the base on every group.
  EXPECT_EQ(card.Model, 1);
  EXPECT_EQ(card.Range, 3);
  EXPECT_EQ(Names(card),
            (QStringList{"Analog-Eingänge", "Analog-Ausgänge", "Digital-Ausgang", "Digital-Eingang"}));
  EXPECT_EQ(card.Ports[0]->Pins[5]->LongName, QStringLiteral("probe"));
  EXPECT_EQ(card.Ports[0]->Pins[5]->Maximum, 5.0L);
  for (const auto& port : card.Ports)
    EXPECT_EQ(port->Address, 0x2C0);
  EXPECT_EQ(hw->InputCount, 5);
  EXPECT_EQ(hw->OutputCount, 17);

  Edit<TPCIA_Dlg>(*hw, [](TPCIA_Dlg& form) {
    form.ModellCombo->setCurrentIndex(2);
    return int(QDialog::Accepted);
  });
  // Accepting keeps model 2, which has only the digital input as an output.
  EXPECT_EQ(card.Model, 2);
  EXPECT_EQ(hw->OutputCount, 1);
}

// A pin's own range, set in the pin editor, survives a range change that was cancelled.
TEST_F(PciCards, CancelAfterADac416RangeChangeRestoresRangePolarityAndPins) {
  TBTHardware hw(QStringLiteral("TBTDAC416"));
  auto& card = static_cast<TDAC416&>(*hw.Device());
  // A pin-level range of -1..1 differs from the card's range 0, which is bipolar 2.5 V.
  card.Ports[0]->Pins[1]->Minimum = -1.0L;
  card.Ports[0]->Pins[1]->Maximum = 1.0L;
  RebuildPinList(card);
  Edit<TDAC416_Dlg>(hw, [&](TDAC416_Dlg& form) {
    form.SpannungsCombo->setCurrentIndex(2);
    form.rb_Unipolar->setChecked(true);
    EXPECT_EQ(card.Range(), 2);
    EXPECT_TRUE(card.Unipolar());
    // While the dialog is open, range 2 unipolar overwrites every pin with 0..10 V, the customised
    // pin included.
    EXPECT_EQ(card.Ports[0]->Pins[1]->Minimum, 0.0L);
    EXPECT_EQ(card.Ports[0]->Pins[1]->Maximum, 10.0L);
    return int(QDialog::Rejected);
  });
  EXPECT_EQ(card.Range(), 0);
  EXPECT_FALSE(card.Unipolar());
  // Rejecting restores -2.5 V on ordinary pins and the pin's own -1..1.
  EXPECT_EQ(card.Ports[0]->Pins[0]->Minimum, -2.5L);
  EXPECT_EQ(card.Ports[0]->Pins[1]->Minimum, -1.0L);
  EXPECT_EQ(card.Ports[0]->Pins[1]->Maximum, 1.0L);

  Edit<TDAC416_Dlg>(hw, [](TDAC416_Dlg& form) {
    form.SpannungsCombo->setCurrentIndex(1);
    form.rb_Unipolar->setChecked(true);
    form.PortEdit->setText(QStringLiteral("5a0"));
    return int(QDialog::Accepted);
  });
  EXPECT_EQ(card.Range(), 1);
  EXPECT_TRUE(card.Unipolar());
  // Range 1 unipolar gives 0..5 V, and "5a0" becomes base 0x5A0.
  EXPECT_EQ(card.Ports[0]->Pins[3]->Maximum, 5.0L);
  EXPECT_EQ(card.Ports[1]->Address, 0x5A0);
}

TEST_F(PciCards, EveryRecordSavesAndReopensByteIdentical) {
  std::vector<std::unique_ptr<TBTHardware>> cards;
  cards.push_back(Analog(0, 4, 0x2C0));
  cards.push_back(Analog(2, 1, 0x2C0));
  cards.push_back(Analog(3, 2, 0x2C0));
  cards.push_back(Card("TBTDAC416", 0x2C0));
  static_cast<TDAC416&>(*cards.back()->Device()).SetRange(2, true);
  cards.push_back(Card("TBTCounter1", 0x2C0));
  static_cast<TCounter1&>(*cards.back()->Device()).Oscillator = 1;
  // Each card is saved, reloaded and saved again; equal bytes show that nothing was lost or
  // reordered.
  for (auto& hw : cards) {
    SCOPED_TRACE(hw->Device()->ClassName());
    hw->Device()->Ports[0]->Pins[0]->LongName = QStringLiteral("user text");
    RebuildPinList(*hw->Device());
    const QString before = hw->Device()->Ports[0]->Name;
    TPlatine board;
    board.AddObject(std::move(hw));
    const QByteArray first = SaveBoard(board);
    TPlatine reopened;
    LoadBoard(reopened, first);
    EXPECT_EQ(SaveBoard(reopened), first);
    const TIOInterface& loaded = *static_cast<TBTHardware&>(*reopened.Objects.back()).Device();
    EXPECT_EQ(loaded.Ports[0]->Name, before);
    EXPECT_EQ(loaded.Ports[0]->Pins[0]->LongName, QStringLiteral("user text"));
    EXPECT_EQ(loaded.Ports.back()->Address, 0x2C0);
  }
}

TEST_F(PciCards, RecordsWithAStrangeModelRangeOrPinCountAreRefused) {
  // A refused record throws EStreamError with the message and leaves the reopened board empty.
  const auto refused = [](std::unique_ptr<TBTHardware> hw, const QString& message) {
    TPlatine board;
    board.AddObject(std::move(hw));
    TPlatine reopened;
    const QString error = MessageOf<EStreamError>([&] { LoadBoard(reopened, SaveBoard(board)); });
    EXPECT_TRUE(error.contains(message)) << error.toStdString();
    EXPECT_EQ(reopened.Count(), 0);
  };
  for (const auto& [model, range, message] :
       {std::tuple{4, 0, "TPCIAnalogkarte: model 4 out of range"},
        std::tuple{255, 0, "TPCIAnalogkarte: model 255 out of range"},
        std::tuple{1, 5, "TPCIAnalogkarte: A/D range 5 out of range"}}) {
    auto hw = Analog(1, 0, 0x300);
    AnalogCard(*hw).Model = uint8_t(model);
    AnalogCard(*hw).Range = uint8_t(range);
    refused(std::move(hw), QLatin1String(message));
  }
  for (const int oscillator : {3, -1}) {
    auto hw = Card("TBTCounter1", 0x300);
    static_cast<TCounter1&>(*hw->Device()).Oscillator = oscillator;
    refused(std::move(hw), QStringLiteral("TCounter1: oscillator %1 out of range").arg(oscillator));
  }
  {
    LanguageScope english(1); // the group after the range has a plain ASCII name
    TPlatine board;
    board.AddObject(Card("TBTDAC416", 0x300));
    QByteArray bytes = SaveBoard(board);
    // The English name gives a fixed text to search for. Three bytes before it sit the fields that
    // the test checks as range 0 and bipolar, and the middle byte is then set to range 3.
    const int at = bytes.indexOf("\x06\x0F"
                                 "Digital outputs") -
                   3;
    ASSERT_EQ(bytes.mid(at, 3), QByteArray("\x02\x00\x08", 3)) << "range 0, bipolar";
    bytes[at + 1] = 3;
    TPlatine reopened;
    EXPECT_TRUE(MessageOf<EStreamError>([&] {
                  LoadBoard(reopened, bytes);
                }).contains(QStringLiteral("TDAC416: output range 3 out of range")));
    EXPECT_EQ(reopened.Count(), 0);
  }

  // Dropping one pin from any group makes the record disagree with the device. The message counts
  // the saved pins as one fewer than the device's.
  for (const auto& [type, groups] :
       {std::pair{"TBTPCI_Analog", 4}, std::pair{"TBTDAC416", 2}, std::pair{"TBTCounter1", 2}})
    for (int g = 0; g < groups; ++g) {
      SCOPED_TRACE(std::string(type) + " group " + std::to_string(g));
      auto hw = Card(type, 0x300);
      TIOPort& group = *hw->Device()->Ports[g];
      const QString message = QStringLiteral("group \"%1\" holds %2 pins, the device has %3")
                                  .arg(group.Name)
                                  .arg(group.PinCount() - 1)
                                  .arg(group.PinCount());
      group.Pins.pop_back();
      RebuildPinList(*hw->Device());
      refused(std::move(hw), message);
    }
}
