// The analogue plug-in cards: what each step reads and writes, conversions
// spread over steps, the dialogs' live choices, the records.
#include "core/sprachen.h"
#include "devices/isacarddlg.h"
#include "devices/isacards.h"
#include "hardware/pinedit.h"
#include "port_devices.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTableWidget>

namespace {

using Access = ScriptedPorts::Access;

// PortDeviceTest supplies ports, the scripted I/O space. clock is a SteppingClock whose now the
// tests read to check that a step did not wait.
class IsaCards : public PortDeviceTest {
protected:
  SteppingClock clock;
};

// AddressChanged must follow the assignment so the card's port groups take the new base;
// RecordsReopenByteIdentical reads it back from Ports[0]->Address.
void Place(TIsaCard& card, uint16_t base) {
  card.Address = base;
  card.AddressChanged();
}

// Consecutive repeats folded into one, as a card that needs repeated writes sees them.
std::vector<uint16_t> Folded(const std::vector<uint16_t>& values) {
  // {1, 1, 3, 3, 3, 1} folds to {1, 3, 1}: a value that returns after another counts again.
  std::vector<uint16_t> folded;
  for (uint16_t value : values)
    if (folded.empty() || folded.back() != value) folded.push_back(value);
  return folded;
}

// Every card type, for tests that run over all of them.
const char* const CardTypes[] = {"TBTADA8", "TBTADA16_2", "TBTAD12", "TBTADGVT", "TBTDAC4"};

} // namespace

// A base of 0, one below 0xFF or one whose registers wrap past 0xFFFF
// touches no port at start or in any step; a usable base does.
TEST_F(IsaCards, UnusableBasesTouchNoPort) {
  struct Case {
    const char* type;
    uint16_t wrapping;
  };
  // wrapping is the lowest base at which the card's highest register passes 0xFFFF, so one below
  // it is the highest usable base, e.g. 0xFFF9 for the ADA8.
  const Case cases[] = {{"TBTADA8", 0xFFFA},
                        {"TBTADA16_2", 0xFFFA},
                        {"TBTAD12", 0xFFF9},
                        {"TBTADGVT", 0xFFFF},
                        {"TBTDAC4", 0xFFF8}};
  for (const Case& c : cases)
    for (uint16_t base : {uint16_t(0), uint16_t(0xFE), c.wrapping, uint16_t(c.wrapping - 1)}) {
      SCOPED_TRACE(testing::Message() << c.type << " " << std::hex << base);
      // A ScriptedPorts made here records this case's accesses, which is why the checks read local
      // rather than the fixture's ports.
      ScriptedPorts local;
      auto [hw, card] = MakeHardware<TIsaCard>(c.type);
      Place(*card, base);
      card->SimStart();
      // Four steps let cards that spread a conversion over several steps reach their reads and
      // writes.
      for (int step = 0; step < 4; ++step)
        card->MachEsJetzt();
      card->SimStop();
      // Of the four bases only wrapping - 1 is usable: 0 and 0xFE are too low and wrapping passes
      // the top.
      const bool usable = base == uint16_t(c.wrapping - 1);
      EXPECT_EQ(card->Usable(), usable);
      // Start and stop are included, so an unusable card must make no access at all, and a usable
      // one at least one.
      EXPECT_EQ(local.Writes.empty() && local.Reads.empty(), !usable);
    }
}

// The names, counts and help of each card.
TEST_F(IsaCards, CardsAsThePaletteMakesThem) {
  struct Case {
    const char* type;
    const char *name[2], *prefix;
    int inputs, outputs, help;
    uint16_t base;
    const char *firstInput, *firstOutput;
  };
  // name[0] is checked in language 0 and name[1] in language 1. Cards with no inputs or outputs
  // have empty first names and skip those checks.
  const Case cases[] = {
      {"TBTADA8",
       {"ELV ADA8 Wandlerkarte", "ELV ADA8 extension card"},
       "ADA8-",
       8,
       8,
       18665,
       0x300,
       "DA0",
       "AD0"},
      {"TBTADA16_2",
       {"ELV ADA16-2 Wandlerkarte", "ELV ADA16-2 extension card"},
       "ADA16-",
       8,
       8,
       18670,
       0x300,
       "DA0",
       "AD0"},
      {"TBTAD12", {"Kolter AD12LC", "Kolter AD12LC"}, "AD12-", 0, 24, 38000, 0, "", "A0"},
      {"TBTADGVT", {"Kolter ADGVT", "Kolter ADGVT"}, "ADGVT-", 0, 16, 38000, 0x300, "", "K1"},
      {"TBTDAC4", {"Kolter DAC4", "Kolter DAC4"}, "DAC4-", 4, 0, 38000, 0x300, "K1", ""},
  };
  for (const Case& c : cases)
    for (uint8_t language : {0, 1}) {
      SCOPED_TRACE(testing::Message() << c.type << " " << int(language));
      // LanguageScope sets the language for this case and restores it when the scope ends.
      LanguageScope scope(language);
      auto [hw, card] = MakeHardware<TIsaCard>(c.type);
      EXPECT_EQ(card->Name, QString::fromUtf8(c.name[language]));
      EXPECT_EQ(hw->DesignatorPrefix, QLatin1String(c.prefix));
      EXPECT_EQ(hw->InputCount, c.inputs);
      EXPECT_EQ(hw->OutputCount, c.outputs);
      EXPECT_EQ(hw->HelpContext, c.help);
      // base is the default address of a fresh card: 0x300 for most, 0 for the AD12LC.
      EXPECT_EQ(card->Address, c.base);
      if (c.inputs) {
        EXPECT_EQ(card->GetInputShortName(0), QLatin1String(c.firstInput));
      }
      if (c.outputs) {
        // Pins lists inputs first, so the first output sits at index InputCount.
        EXPECT_EQ(card->Pins[card->InputCount]->ShortName, QLatin1String(c.firstOutput));
      }
    }
}

// The control register image is one for all ADA8 cards: the input pass of one
// card keeps the output latch bits of the other, and the other way round.
TEST_F(IsaCards, TwoAda8ShareOneControlImage) {
  // a at 0x300 and b at 0x280 have separate registers, and the test checks whether their passes
  // share one control image.
  TADA8 a, b;
  Place(a, 0x300);
  Place(b, 0x280);
  a.SimStart();
  b.SimStart();
  // A's first output, 1.28 V, goes out as 128 on the latch pass below.
  a.SetValue(0, 1.28L);
  // B's base returns 10, 20, .., 70, 255 for its eight conversions, read in hundredths as 0.10 ..
  // 2.55 V.
  ports.Sequence(0x280, {10, 20, 30, 40, 50, 60, 70, 255});
  b.Ports[1]->MachEsJetzt();
  const std::vector<uint16_t> multiplexer = ports.WritesTo(0x283);
  ASSERT_EQ(multiplexer.size(), 8u);
  for (int channel = 0; channel < 8; ++channel)
    EXPECT_EQ(multiplexer[channel], (multiplexer[0] & 0xC7) | channel * 8) << channel;
  // One zero write to b's base per channel starts each conversion.
  EXPECT_EQ(ports.WritesTo(0x280), std::vector<uint16_t>(8, 0)) << "a conversion started per channel";
  const Extended read[8] = {0.10L, 0.20L, 0.30L, 0.40L, 0.50L, 0.60L, 0.70L, 2.55L};
  for (int i = 0; i < 8; ++i)
    EXPECT_NEAR(double(b.GetOutputValue(i)), double(read[i]), 1e-9) << i;

  ports.Writes.clear();
  a.Ports[0]->MachEsJetzt(); // latch channel 0
  EXPECT_EQ(ports.Writes.size(), 3u);
  // The first write carries b's last channel, 7 (0x38), plus the latch bit 0x40: 0x78.
  EXPECT_EQ(ports.Writes[0].Value & 0x78, 0x78) << "b's input multiplexer bits and the latch bit";
  EXPECT_EQ(ports.Writes[1], (Access{0x303, 0x78, false}));
  // 1.28 V is written as 128 to base + 2.
  EXPECT_EQ(ports.Writes[2], (Access{0x302, 128, false}));

  ports.Writes.clear();
  b.Ports[1]->MachEsJetzt();
  // B's pass starts from a's latch bit 0x40 with channel 0 and ends at channel 7 with the latch
  // still set, 0x78.
  EXPECT_EQ(ports.WritesTo(0x283).front(), 0x40) << "a's latch bit and channel";
  EXPECT_EQ(ports.WritesTo(0x283).back(), 0x78);

  ports.Writes.clear();
  a.Ports[0]->MachEsJetzt(); // release the latch
  // Releasing the latch writes only the control register: b's channel bits 0x38 without 0x40.
  EXPECT_EQ(ports.Writes, (std::vector<Access>{{0x303, 0x38, false}}));
}

// Status at base + 2: bit 0 done, bit 1 overrange (full scale of the chosen
// resolution), bit 2 clear for a negative input.
TEST_F(IsaCards, Ada162ReadsTheConverter) {
  struct Case {
    int resolution;
    uint8_t status, high, low;
    double volts;
  };
  // Resolution r gives 16 - r bits. At r = 7 full scale is 511, so 0x01FF reads +2.0; at r = 3 it
  // is 8191, so 0x1000 gives 2 * 4096 / 8191 = 1.0001221. Status 0x07 and 0x03 set the overrange
  // bit: full scale, signed by bit 2, whatever the data. Bit 2 clear with 0x8000 gives -2 * 32768
  // / 65535.
  const Case cases[] = {
      {7, 0x05, 0x01, 0xFF, 2.0},       {0, 0x07, 0x12, 0x34, 2.0},
      {0, 0x03, 0x00, 0x00, -2.0},      {4, 0x03, 0x00, 0x00, -2.0},
      {0, 0x05, 0xFF, 0xFF, 0.0},       {0, 0x01, 0x80, 0x00, -2.0 * 32768 / 65535},
      {3, 0x05, 0x10, 0x00, 1.0001221},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.resolution << " " << int(c.status));
    ScriptedPorts local;
    TADA162 card;
    Place(card, 0x300);
    // Set before SimStart, since the first start write already carries the resolution.
    static_cast<TADA162AInPort&>(*card.Ports[1]).SetResolution(c.resolution);
    local.Sequence(0x302, {c.status});
    local.Sequence(0x301, {c.high});
    local.Sequence(0x300, {c.low});
    card.SimStart();
    card.Ports[1]->MachEsJetzt();
    // The first step only starts channel 0: base gets resolution * 16 and nothing is read yet.
    EXPECT_EQ(local.WritesTo(0x300), (std::vector<uint16_t>{uint16_t(c.resolution * 16)}));
    EXPECT_TRUE(local.Reads.empty());
    // The second step reads status, high and low bytes and starts channel 1.
    card.Ports[1]->MachEsJetzt();
    EXPECT_NEAR(double(card.GetOutputValue(0)), c.volts, 1e-6);
    EXPECT_EQ(local.WritesTo(0x300),
              (std::vector<uint16_t>{uint16_t(c.resolution * 16), uint16_t(c.resolution * 16 + 1)}))
        << "the next channel started at once";
  }
}

// A converter that never reports done leaves the pins and waits no more.
TEST_F(IsaCards, Ada162NeverDoneKeepsPinsWithoutWaiting) {
  TADA162 card;
  Place(card, 0x300);
  // Status 0 has bit 0 clear, so the conversion never reports done.
  ports.Sequence(0x302, {0x00});
  card.SimStart();
  // A value the pin must keep, since no result ever replaces it.
  card.Ports[1]->Pins[0]->Value = 1.5L;
  card.Ports[1]->MachEsJetzt();
  for (int step = 0; step < 5; ++step) {
    const int64_t before = clock.now;
    card.Ports[1]->MachEsJetzt();
    // Now does not move: the step looks at the status and returns at once.
    EXPECT_EQ(clock.now, before) << "no wait in a step that finds no result";
  }
  EXPECT_EQ(card.Ports[1]->Pins[0]->Value, 1.5L);
  // The conversion is not restarted, so the first start write stays the only one.
  EXPECT_EQ(ports.WritesTo(0x300).size(), 1u);
}

// One output channel per step: data high nibble with the channel, then the low byte.
TEST_F(IsaCards, Ada162WritesOneChannelPerStep) {
  TADA162 card;
  Place(card, 0x300);
  card.SimStart();
  // 12-bit codes over -2..+2 V: 2.0 gives 4095 = 0xFFF, -2.0 gives 0, and 1.0 gives 3/4 * 4095 =
  // 3071 = 0xBFF.
  card.SetValue(0, 2.0L);
  card.SetValue(1, -2.0L);
  card.SetValue(2, 1.0L);
  card.Ports[0]->MachEsJetzt();
  card.Ports[0]->MachEsJetzt();
  card.Ports[0]->MachEsJetzt();
  // Each pair is base + 2 with the channel in the high nibble and the top code bits in the low
  // nibble (channel 2 and 0xB give 0x2B), then base + 1 with the low byte.
  EXPECT_EQ(ports.Writes, (std::vector<Access>{{0x302, 0x0F, false},
                                               {0x301, 0xFF, false},
                                               {0x302, 0x10, false},
                                               {0x301, 0x00, false},
                                               {0x302, 0x2B, false},
                                               {0x301, 0xFF, false}}));
}

// Select, start, read: three steps a channel, the first one served is 1 and the
// order runs 1, 2, .., 15, 0.
TEST_F(IsaCards, MultiplexedCardsServeChannelsInThreeSteps) {
  struct Case {
    const char* type;
    uint16_t select;
    double full;
  };
  // select is the register that takes the channel number; full is the reading when every data bit
  // is 1.
  const Case cases[] = {{"TBTAD12", 0x301, 5.0}, {"TBTADGVT", 0x300, 10.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    ScriptedPorts local;
    // 0 at base + 2 is the AD12LC's ready status; 0x80 means busy in the next test.
    local.Sequence(0x302, {0x00}); // AD12LC ready
    local.Sequence(0x306, {0xFF});
    local.Sequence(0x307, {0xF0});
    // ADGVT: status and data share base; every data bit reads 1 while the clock line is high.
    local.Script(0x300, [&local] { return uint8_t(local.Registers[0x301] == 3 ? 0xFF : 0x00); });
    auto [hw, card] = MakeHardware<TIsaCard>(c.type);
    Place(*card, 0x300);
    card->SimStart();
    // Outputs follow inputs in Pins; both cards have no inputs, so first is 0.
    const int first = card->InputCount;
    for (int channel = 1; channel <= 16; ++channel) {
      // Channel 16 maps to pin 0, which is served last.
      const int pin = channel % 16;
      for (int phase = 0; phase < 3; ++phase) {
        // During the three steps the channel still reads 0; only after the third does it hold full
        // scale.
        EXPECT_EQ(card->Pins[first + pin]->Value, 0.0L);
        EXPECT_EQ(card->GetOutputValue(pin), 0.0L) << "channel " << pin << " phase " << phase;
        card->MachEsJetzt();
      }
      EXPECT_NEAR(double(card->GetOutputValue(pin)), c.full, 1e-9) << "channel " << pin;
    }
    std::vector<uint16_t> order;
    for (int i = 1; i <= 16; ++i)
      order.push_back(uint16_t(i % 16));
    // Folding removes the ADGVT's repeated writes, leaving one entry per channel: 1, 2, .., 15, 0.
    EXPECT_EQ(Folded(local.WritesTo(c.select)), order);
  }
}

// A card that never reports ready keeps its pins; the steps only poll.
TEST_F(IsaCards, MultiplexedCardsNeverReadyKeepPins) {
  struct Case {
    const char* type;
    uint16_t status;
    uint8_t busy;
  };
  // busy is the not-ready status: bit 7 at base + 2 for the AD12LC, bit 0 at base for the ADGVT.
  for (const Case& c : {Case{"TBTAD12", 0x302, 0x80}, Case{"TBTADGVT", 0x300, 0x01}}) {
    SCOPED_TRACE(c.type);
    ScriptedPorts local;
    local.Sequence(c.status, {c.busy});
    auto [hw, card] = MakeHardware<TIsaCard>(c.type);
    Place(*card, 0x300);
    card->SimStart();
    card->Ports[0]->Pins[1]->Value = 1.25L;
    // These two steps select and start channel 1; from then on the card waits for ready.
    card->MachEsJetzt();
    card->MachEsJetzt();
    // No polling step may add a write to this count.
    const size_t writes = local.Writes.size();
    for (int step = 0; step < 10; ++step) {
      const int64_t before = clock.now;
      local.Reads.clear();
      card->Ports[0]->MachEsJetzt();
      // No time passes in a polling step.
      EXPECT_EQ(clock.now, before);
      EXPECT_EQ(local.Reads.size(), 1u) << "the status only";
    }
    EXPECT_EQ(local.Writes.size(), writes);
    // Pins[1] is channel 1, the conversion that never completes.
    EXPECT_EQ(card->Ports[0]->Pins[1]->Value, 1.25L);
  }
}

// The ADGVT clocks 16 bits out, most significant first; a bit is 1 only when
// the data register reads exactly 0xFF. Every write is repeated six times.
TEST_F(IsaCards, AdgvtBitIsOneOnlyForFF) {
  const uint8_t data[16] = {0xFF, 0xFE, 0x7F, 0xFF, 0x01, 0x00, 0xFF, 0xFF,
                            0x80, 0xFF, 0xEF, 0xFF, 0xFF, 0xFF, 0xF7, 0xFF};
  // Three reads of 0 (not busy) come before the 16 data reads.
  std::vector<uint8_t> reads = {0x00, 0x00, 0x00};
  reads.insert(reads.end(), std::begin(data), std::end(data));
  ports.Sequence(0x300, reads);
  TADGVT card;
  Place(card, 0x300);
  card.SimStart();
  // These two steps select and start channel 1; the third clocks its bits in.
  card.MachEsJetzt();
  card.MachEsJetzt();
  ports.Writes.clear();
  card.MachEsJetzt();
  // Reading the table with 0xFF as 1 and anything else as 0 gives this value. 0xFE, 0x7F, 0xEF and
  // 0xF7 each differ from 0xFF by one bit and still read 0.
  const uint16_t raw = 0b1001'0011'0101'1101;
  // The default ±10 V range maps raw 0..65535 onto -10..+10 V.
  EXPECT_NEAR(double(card.GetOutputValue(1)), -10.0 + 20.0 * raw / 65535, 1e-9);
  // The clock register sees 1, 3, 1 before the first bit, then 3 and 1 per bit. That makes 35
  // levels, or 210 writes at six each.
  std::vector<uint16_t> levels = {1, 3, 1};
  for (int bit = 0; bit < 16; ++bit) {
    levels.push_back(3);
    levels.push_back(1);
  }
  std::vector<uint16_t> six;
  for (uint16_t level : levels)
    six.insert(six.end(), 6, level);
  EXPECT_EQ(ports.WritesTo(0x301), six);
}

TEST_F(IsaCards, Dac4WritesFourWordsAndReadsBase) {
  TDAC4 card;
  // No Place: the DAC-4 works at its fixed base 0x300.
  card.SimStart();
  const Extended volts[4] = {-10.0L, 10.0L, 5.0L, -5.0L};
  for (int i = 0; i < 4; ++i)
    card.SetValue(i, volts[i]);
  // One step writes all four channels.
  card.MachEsJetzt();
  // 12-bit words over -10..+10 V: -10 gives 0, 10 gives 4095, 5 gives 3071 and -5 gives 1024. They
  // go to base, +2, +4 and +6.
  EXPECT_EQ(
      ports.Writes,
      (std::vector<Access>{{0x300, 0, true}, {0x302, 4095, true}, {0x304, 3071, true}, {0x306, 1024, true}}));
  EXPECT_EQ(ports.Reads.size(), 1u);
  EXPECT_EQ(ports.Reads[0].Port, 0x300);
}

// The range and direction choices rescale and rename the pins while the dialog
// is open; Cancel puts pins and choices back, OK keeps them.
TEST_F(IsaCards, Ad12lcDialogFollowsTheChoiceAndCancelRevertsIt) {
  for (bool accept : {false, true}) {
    SCOPED_TRACE(accept);
    auto [hw, card] = MakeHardware<TAD12LC>("TBTAD12");
    Extended seenMinimum = 0;
    QString seenName;
    int seenInputs = -1;
    // The handler runs in place of the modal loop, so changes made in it act while the dialog is
    // open; its return value chooses OK or Cancel.
    SetShowModalHandler([&](QDialog& dialog) {
      auto& form = static_cast<TAD12LC_Dlg&>(dialog);
      // A fresh card starts unipolar, with the digital port as input.
      EXPECT_TRUE(form.unipolar->isChecked());
      EXPECT_TRUE(form.alsEingang->isChecked());
      EXPECT_TRUE(form.PortEdit->isVisibleTo(&form));
      form.PinEdit1->Grid->item(0, 1)->setText(QStringLiteral("mine"));
      form.bipolar->click();
      form.alsAusgang->click();
      // Captured inside the handler to see the live effect before the dialog closes.
      seenMinimum = card->Ports[0]->Pins[3]->Minimum;
      seenName = card->Ports[1]->Name;
      // A port turned to output has Direction false, and the component then takes 8 inputs to
      // drive it.
      seenInputs = card->Ports[1]->Direction ? 0 : 8;
      form.PortEdit->setText(QStringLiteral("2a0"));
      return accept ? QDialog::Accepted : QDialog::Rejected;
    });
    hw->EditProperties();
    EXPECT_EQ(seenMinimum, -2.5L);
    EXPECT_EQ(seenName, QStringLiteral("AD12LC Digitalport als Ausgang"));
    EXPECT_EQ(seenInputs, 8);
    // 0x88 is the control word with the digital port as output and 0x98 the default; Cancel
    // restores 0x98.
    EXPECT_EQ(card->ControlWord, accept ? 0x88 : 0x98);
    // The hex text "2a0" is taken as 0x2A0, and only on OK.
    EXPECT_EQ(card->Address, accept ? 0x2A0 : 0);
    EXPECT_EQ(card->Ports[0]->Pins[3]->Minimum, accept ? -2.5L : 0.0L);
    EXPECT_EQ(card->Ports[0]->Pins[3]->Maximum, accept ? 2.5L : 5.0L);
    EXPECT_EQ(static_cast<TAD12AInPort&>(*card->Ports[0]).Unipolar, !accept);
    EXPECT_EQ(hw->InputCount, accept ? 8 : 0);
    // The short names stay the same whichever way the port faces.
    EXPECT_EQ(card->Ports[1]->Pins[7]->ShortName, QStringLiteral("P8"));
    EXPECT_EQ(card->Ports[0]->Pins[0]->LongName,
              accept ? QStringLiteral("mine") : QStringLiteral("Analog 0"));
  }
}

TEST_F(IsaCards, AdgvtAndAda162DialogChoices) {
  for (bool accept : {false, true}) {
    SCOPED_TRACE(accept);
    auto [hw, card] = MakeHardware<TADGVT>("TBTADGVT");
    Extended seen = 0;
    SetShowModalHandler([&](QDialog& dialog) {
      auto& form = static_cast<TADGVT_Dlg&>(dialog);
      // Index 2 is the default ±10 V range and index 1 is ±5 V, as pin 0's maximum shows while the
      // dialog is open.
      EXPECT_EQ(form.SpannungsCombo->currentIndex(), 2);
      form.SpannungsCombo->setCurrentIndex(1);
      seen = card->Ports[0]->Pins[0]->Maximum;
      return accept ? QDialog::Accepted : QDialog::Rejected;
    });
    hw->EditProperties();
    EXPECT_EQ(seen, 5.0L);
    EXPECT_EQ(static_cast<TADGVTAInPort&>(*card->Ports[0]).Range, accept ? 1 : 2);
    EXPECT_EQ(card->Ports[0]->Pins[15]->Minimum, accept ? -5.0L : -10.0L);

    auto [hw2, ada] = MakeHardware<TADA162>("TBTADA16_2");
    SetShowModalHandler([&](QDialog& dialog) {
      auto& form = static_cast<TADA162DLG&>(dialog);
      // Index 0 is 16 bits (65535); index 7 is 9 bits (511), applied only on OK.
      EXPECT_EQ(form.CB_ADBits->currentIndex(), 0);
      form.CB_ADBits->setCurrentIndex(7);
      EXPECT_EQ(ada->Ports[1]->Pins[0]->RawMaximum, 65535) << "no live change";
      return accept ? QDialog::Accepted : QDialog::Rejected;
    });
    hw2->EditProperties();
    EXPECT_EQ(ada->Ports[1]->Pins[0]->RawMaximum, accept ? 511 : 65535);
  }
}

// The dialogs' texts in either language; the DAC-4 shows its fixed settings.
TEST_F(IsaCards, DialogTexts) {
  struct Case {
    uint8_t language;
    const char *ada162Group, *ada162Memo, *ad12Title, *ad12Digital, *ad12Output, *ad12Memo, *adgvtGroup,
        *adgvtMemo, *dac4;
  };
  const Case cases[] = {
      {0, "Auflösung A/D-Wandler",
       "ELV- ADA 16-2 Wandlerkarte\nmit acht Analogeingängen  und\nacht Analogausgängen +/- 2V.",
       "Kolter AD12LC", "Digitalport", "als Aus&gang",
       "Kolter AD12LC Meßkarte (ISA)\n\n- 16 analoge Eingänge \n- digitaler 8 Bit-I/O-Port",
       "Spannungsbereich",
       "Kolter ADGVT 12/16 Meßkarte \n\nSpannungsbereich und Basis-\nadresse müssen mit den Ein-\nstellungen "
       "der "
       "Karte überein-\nstimmen.",
       "4 Analogausgänge\nAusgangsspannung: -10V..+10V\nAuflösung: 12 Bit\nBasisadresse:   $300 (fest)"},
      {1, "A/D converter resolution",
       "ELV ADA 16-2 extension card\nwith eight analogue inputs\nand eight analogue outputs.\nRange +/- 2 "
       "Volt",
       "Kolter AD12LC", "Digital port", "as &output",
       "Kolter ADC12LC card (ISA)\n- 16 analogue inputs\n- digital I/O-port (8 bit)", "Voltage range",
       "Kolter ADGVT extension card\n\nEnter port address and\nvoltage range as configured\non the card.",
       "4 Anlogue outputs\nOutput range: -10V..+10V\nResolution: 12 Bit\nPort address:   $300 (fixed)"},
  };
  for (const Case& c : cases) {
    LanguageScope language(c.language);
    // The ADA16-2 dialog's address heading for this language.
    const QString address =
        c.language ? QStringLiteral("Port address [HEX]") : QStringLiteral("Basisadresse [HEX]");
    QStringList titles;
    SetShowModalHandler([&](QDialog& dialog) {
      // Titles collect in the order the four cards below open their dialogs.
      titles << dialog.windowTitle();
      if (auto* form = dynamic_cast<TADA162DLG*>(&dialog)) {
        EXPECT_EQ(form->GroupBox1->title(), QString::fromUtf8(c.ada162Group));
        EXPECT_EQ(form->Memo1->toPlainText(), QString::fromUtf8(c.ada162Memo));
        EXPECT_EQ(form->CB_ADBits->itemText(7), QStringLiteral("  9 Bit"));
        EXPECT_EQ(form->FeldTitel->title(), address);
      } else if (auto* form = dynamic_cast<TAD12LC_Dlg*>(&dialog)) {
        EXPECT_EQ(form->GroupBox2->title(), QString::fromUtf8(c.ad12Digital));
        EXPECT_EQ(form->alsAusgang->text(), QString::fromUtf8(c.ad12Output));
        EXPECT_EQ(form->Memo1->toPlainText(), QString::fromUtf8(c.ad12Memo));
      } else if (auto* form = dynamic_cast<TADGVT_Dlg*>(&dialog)) {
        EXPECT_EQ(form->GroupBox1->title(), QString::fromUtf8(c.adgvtGroup));
        EXPECT_EQ(form->Memo1->toPlainText(), QString::fromUtf8(c.adgvtMemo));
        EXPECT_EQ(form->SpannungsCombo->itemText(0), QStringLiteral("+/- 3.3 Volt"));
      } else if (auto* box = dynamic_cast<QMessageBox*>(&dialog)) {
        EXPECT_EQ(box->text(), QString::fromUtf8(c.dac4));
      }
      // Rejected, so no dialog changes a card.
      return QDialog::Rejected;
    });
    for (const char* type : {"TBTADA16_2", "TBTAD12", "TBTADGVT", "TBTDAC4"})
      CreateHardware(QLatin1String(type))->EditProperties();
    EXPECT_EQ(titles, (QStringList{QString::fromUtf8(c.language ? "ELV ADA16-2 extension card"
                                                                : "ELV ADA16-2 Wandlerkarte"),
                                   QString::fromUtf8(c.ad12Title), QStringLiteral("Kolter ADGVT"),
                                   QStringLiteral("Kolter DAC-4")}));
  }
}

// Every card with its choices away from the defaults reads back as saved.
TEST_F(IsaCards, RecordsReopenByteIdentical) {
  for (const char* type : CardTypes) {
    SCOPED_TRACE(type);
    auto hw = CreateHardware(QLatin1String(type));
    // A second device of the same class is configured, then handed to hw with SetDevice so the
    // board saves it.
    auto device = CreateDevice(QLatin1String(hw->Device()->ClassName()));
    auto& card = static_cast<TIsaCard&>(*device);
    Place(card, 0x2A0);
    // Each card gets choices away from its defaults: ADA16-2 resolution 7, ADGVT range 0, and
    // AD12LC bipolar with the digital port and control word as output.
    if (auto* ada = dynamic_cast<TADA162*>(&card))
      static_cast<TADA162AInPort&>(*ada->Ports[1]).SetResolution(7);
    if (auto* adgvt = dynamic_cast<TADGVT*>(&card)) static_cast<TADGVTAInPort&>(*adgvt->Ports[0]).SetRange(0);
    if (auto* ad12 = dynamic_cast<TAD12LC*>(&card)) {
      static_cast<TAD12AInPort&>(*ad12->Ports[0]).SetRange(false);
      static_cast<T8255Port&>(*ad12->Ports[1]).SetAsOutput();
      ad12->ControlWord = TAD12LC::OutputWord;
    }
    card.Ports[0]->Pins[0]->LongName = QStringLiteral("mine");
    // Brings the pin list in line with the renamed and turned ports before the device is handed
    // over.
    RebuildPinList(card);
    hw->SetDevice(std::move(device));
    const QByteArray saved = BoardWith(std::move(hw));
    TPlatine reopened;
    LoadBoard(reopened, saved);
    auto* back = DeviceOn<TIsaCard>(reopened);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Ports[0]->Address, 0x2A0);
    EXPECT_EQ(back->Ports[0]->Pins[0]->LongName, QStringLiteral("mine"));
    // Saving the reopened board must give back exactly the bytes that were loaded.
    EXPECT_EQ(SaveBoard(reopened), saved);
  }
}

// Choices no dialog makes, groups turned around and pin counts the steps don't
// expect are refused with the reason.
TEST_F(IsaCards, HostileRecordsAreRefused) {
  struct Case {
    const char* type;
    std::function<void(TIOInterface&)> damage;
    const char* reason;
  };
  // Each damage changes one thing the loader checks; reason is part of the expected refusal text.
  const Case cases[] = {
      {"TBTADA16_2", [](TIOInterface& d) { static_cast<TADA162AInPort&>(*d.Ports[1]).Resolution = 8; },
       "resolution 8 is none of 0..7"},
      {"TBTADA16_2", [](TIOInterface& d) { static_cast<TADA162AInPort&>(*d.Ports[1]).Resolution = -1; },
       "resolution -1 is none of 0..7"},
      {"TBTADGVT", [](TIOInterface& d) { static_cast<TADGVTAInPort&>(*d.Ports[0]).Range = 3; },
       "range 3 is none of 0..2"},
      {"TBTAD12", [](TIOInterface& d) { static_cast<TAD12LC&>(d).ControlWord = 0x80; },
       "control word 128 is neither 136 nor 152"},
      {"TBTAD12", [](TIOInterface& d) { static_cast<TAD12LC&>(d).ControlWord = 0x88; },
       "digital port stored as input, the control word 136 makes it an output"},
      {"TBTADA8", [](TIOInterface& d) { d.Ports[1]->Direction = false; }, "stored as output"},
      {"TBTDAC4", [](TIOInterface& d) { d.Ports[0]->Pins.pop_back(); }, "holds 3 pins, the device has 4"},
      {"TBTADGVT",
       [](TIOInterface& d) {
         // A seventeenth pin on the ADGVT's sixteen-pin group.
         AddPin(*d.Ports[0], QStringLiteral("x"), QStringLiteral("x"), 0.0L, 5.0L, false);
       },
       "holds 17 pins, the device has 16"},
      {"TBTAD12", [](TIOInterface& d) { d.Ports[1]->Pins.pop_back(); }, "holds 7 pins, the device has 8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    auto hw = CreateHardware(QLatin1String(c.type));
    c.damage(*hw->Device());
    // Rebuilt so the saved record carries the damaged groups.
    RebuildPinList(*hw->Device());
    // Refusal gives the loader's message for the damaged board.
    const QString refusal = Refusal(BoardWith(std::move(hw)));
    EXPECT_TRUE(refusal.contains(QLatin1String(c.reason))) << refusal.toStdString();
  }
}
