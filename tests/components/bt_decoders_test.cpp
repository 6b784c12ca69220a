// Bus driver, address decoder, BCD and seven-segment decoder: their step rules,
// labels, start levels and dialogs.
#include "bt_word_fixture.h"

#include "components/bt_decoders.h"
#include "components/dialogs_shared.h"
#include "platform/dialogs.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The application is created once for the suite, before any dialog is built. TearDown removes the
// modal handler and frees the shared dialogs, so a handler set by one test cannot answer a dialog
// in the next.
class Decoders : public ::testing::Test {
protected:
  static void SetUpTestSuite() { EnsureApplication(); }
  void TearDown() override {
    SetShowModalHandler(nullptr);
    FreeSharedDialogs();
  }
};

TEST_F(Decoders, BusDriverCopiesWhileEnabledAndDrivesLowOtherwise) {
  struct Case {
    const char* name;
    std::string inputs;            // D0..D7, EN
    std::vector<uint8_t> inverted; // output inversion flags
    const char* outputs;           // output 0 (D7) first
  };
  // With none, no output is inverted; first inverts output 0 only.
  const std::vector<uint8_t> none(8, 0), first{1, 0, 0, 0, 0, 0, 0, 0};
  // Inputs are listed D0 first and outputs D7 first, so "101000001" (D0 and D2 HIGH, EN HIGH)
  // reads "00000101". Open inputs count as HIGH, so an open EN enables the driver. Disabling gives
  // all LOW even where an output is inverted.
  const Case cases[] = {
      {"all open", "---------", none, "11111111"},
      {"enabled", "101000001", none, "00000101"},
      {"EN open", "11000000-", none, "00000011"},
      {"disabled", "111111110", none, "00000000"},
      {"disabled, output inverted", "111111110", first, "00000000"},
  };
  for (const Case& c : cases) {
    auto driver = MakeComponent("TBTBustreiber");
    driver->OutputInverted = c.inverted;
    DrivenInputs inputs;
    inputs.Apply(*driver, c.inputs);
    driver->Calculate();
    EXPECT_EQ(OutputLevels(*driver), c.outputs) << c.name;
  }
  // The cells are filled HIGH before Reset, so the all-LOW result shows that Reset writes LOW
  // itself, with output 3 inverted as well.
  auto driver = MakeComponent("TBTBustreiber");
  driver->OutputInverted[3] = 1;
  std::fill(driver->OutputCells.begin(), driver->OutputCells.end(), LogicHigh);
  driver->Reset();
  EXPECT_EQ(OutputLevels(*driver), "00000000") << "Reset as disabled";
}

TEST_F(Decoders, BusDriverWidthComesFromTheChannelDialog) {
  auto driver = MakeComponent("TBTBustreiber");
  EXPECT_EQ(Labels(driver->Inputs), QStringList({"D0", "D1", "D2", "D3", "D4", "D5", "D6", "D7", "EN"}));
  EXPECT_EQ(Labels(driver->Outputs), QStringList({"D7", "D6", "D5", "D4", "D3", "D2", "D1", "D0"}));
  // The first pass cancels, so the second pass still finds index 2 (eight channels). Only the
  // accepted pass applies index 0, which gives 2 data inputs plus EN and 2 outputs.
  for (bool ok : {false, true}) {
    SetShowModalHandler([ok](QDialog& d) {
      EXPECT_EQ(d.findChild<QComboBox*>(QStringLiteral("cbInputs"))->currentIndex(), 2);
      d.findChild<QComboBox*>(QStringLiteral("cbInputs"))->setCurrentIndex(0);
      return ok ? mrOk : mrCancel;
    });
    driver->EditProperties();
    EXPECT_EQ(driver->InputCount, ok ? 3 : 9);
    EXPECT_EQ(driver->OutputCount, ok ? 2 : 8);
  }
  EXPECT_EQ(Labels(driver->Inputs), QStringList({"D0", "D1", "EN"}));
  EXPECT_EQ(Labels(driver->Outputs), QStringList({"D1", "D0"}));
}

TEST_F(Decoders, HexToWordTakesTheLastFourDigits) {
  // A text longer than four digits keeps its last four: "12345" gives 0x2345. Per the expected
  // values, "x1" gives 1, "1G" gives 0x0010, and an empty text gives 0.
  const std::pair<const char*, uint16_t> cases[] = {{"378", 0x0378}, {"12345", 0x2345}, {"x1", 0x0001},
                                                    {"", 0},         {"1G", 0x0010},    {"ffff", 0xFFFF},
                                                    {"001F", 0x001F}};
  for (const auto& [text, value] : cases)
    EXPECT_EQ(HexToWord(QLatin1String(text)), value) << text;
}

TEST_F(Decoders, AddressDecoderSelectsItsRange) {
  auto made = MakeComponent("TBTAdressdekoder");
  auto& decoder = static_cast<TBTAdressdekoder&>(*made);
  EXPECT_EQ(Labels(decoder.Inputs), QStringList({"A0", "A1", "A2", "A3", "A4", "A5", "A6", "A7"}));
  EXPECT_EQ(Labels(decoder.Outputs), QStringList({"CS"}));
  decoder.AdresseVon = 0x10;
  decoder.AdresseBis = 0x1F;
  DrivenInputs inputs;
  // CS is HIGH exactly for codes 16 through 31, so both AdresseVon and AdresseBis are inside the
  // range.
  for (uint32_t code = 0; code < 256; ++code) {
    inputs.Apply(decoder, Bits(code, 8));
    decoder.Calculate();
    EXPECT_EQ(OutputLevels(decoder), code >= 16 && code <= 31 ? "1" : "0") << code;
  }
  // Open inputs read HIGH, so the code is 255, which lies outside 0x10..0x1F.
  inputs.Apply(decoder, "--------");
  decoder.Calculate();
  EXPECT_EQ(OutputLevels(decoder), "0") << "open inputs give 255";
  // When AdresseVon is greater than AdresseBis, no address is selected: 0x18 lies between the two
  // values, yet CS stays LOW.
  decoder.AdresseVon = 0x20;
  decoder.AdresseBis = 0x10;
  inputs.Apply(decoder, Bits(0x18, 8));
  decoder.Calculate();
  EXPECT_EQ(OutputLevels(decoder), "0") << "an empty range";
}

TEST_F(Decoders, AddressDecoderDialogReadsHexAndKeepsTheRangeOnAWidthChange) {
  // The decoder sits on a board so that a width change rebuilds its pins with stubs, as checked
  // below. The reference stays valid after the move because the board now owns the object.
  TPlatine board;
  auto made = MakeComponent("TBTAdressdekoder");
  auto& decoder = static_cast<TBTAdressdekoder&>(*made);
  board.AddObject(std::move(made));
  decoder.AdresseVon = 0x10;
  decoder.AdresseBis = 0x1F;
  EXPECT_EQ(decoder.GetInfoText(), QStringLiteral("ADEC 1\rAdressdekoder\rh0010 - h001F"));
  struct Case {
    const char* from;
    const char* to;
    int width;
    bool ok;
    uint32_t von, bis;
    int inputs;
  };
  // Width index 3 gives 16 address inputs and index 1 gives 4. A cancelled dialog keeps the old
  // range and width even though its fields were edited.
  const Case cases[] = {
      {"0010", "001F", 3, true, 0x10, 0x1F, 16}, // width only
      {"1G", "12345", 1, false, 0x10, 0x1F, 16}, // cancelled
      {"1G", "12345", 1, true, 0x10, 0x2345, 4},
  };
  for (const Case& c : cases) {
    // The handler captures c and decoder by reference. It checks that VonEdit shows the current
    // start address as four uppercase hex digits (0x10 gives "0010"). It then clicks Button1 or
    // Button2 and returns d.result(), so the dialog's own button handling decides the outcome.
    SetShowModalHandler([&](QDialog& d) {
      auto* von = d.findChild<QLineEdit*>(QStringLiteral("VonEdit"));
      auto* bis = d.findChild<QLineEdit*>(QStringLiteral("BisEdit"));
      EXPECT_EQ(von->text(), QStringLiteral("%1").arg(decoder.AdresseVon, 4, 16, QLatin1Char('0')).toUpper());
      von->setText(QLatin1String(c.from));
      bis->setText(QLatin1String(c.to));
      d.findChild<QComboBox*>(QStringLiteral("cbInputs"))->setCurrentIndex(c.width);
      d.findChild<QPushButton*>(QLatin1String(c.ok ? "Button1" : "Button2"))->click();
      return d.result();
    });
    decoder.EditProperties();
    EXPECT_EQ(decoder.AdresseVon, c.von) << c.from;
    EXPECT_EQ(decoder.AdresseBis, c.bis) << c.to;
    EXPECT_EQ(decoder.InputCount, c.inputs) << c.from;
    EXPECT_EQ(decoder.Inputs.back().Stub != nullptr, true) << "pins rebuilt on the board";
  }
}

TEST_F(Decoders, BcdDecoderRaisesOneOfTen) {
  auto bcd = MakeComponent("TBTBCDDekoder");
  EXPECT_EQ(Labels(bcd->Inputs), QStringList({"B0", "B1", "B2", "B3"}));
  EXPECT_EQ(Labels(bcd->Outputs), QStringList({"D9", "D8", "D7", "D6", "D5", "D4", "D3", "D2", "D1", "D0"}));
  // Reset drives all ten outputs HIGH. Outputs are listed D9 first, so digit v sits at index 9 - v
  // (v = 3 gives index 6). Codes 10 to 15 raise no output.
  bcd->Reset();
  EXPECT_EQ(OutputLevels(*bcd), "1111111111");
  DrivenInputs inputs;
  for (uint32_t v = 0; v < 16; ++v) {
    inputs.Apply(*bcd, Bits(v, 4));
    bcd->Calculate();
    std::string expected(10, '0');
    if (v < 10) expected[9 - v] = '1';
    EXPECT_EQ(OutputLevels(*bcd), expected) << v;
  }
  inputs.Apply(*bcd, "----");
  bcd->Calculate();
  EXPECT_EQ(OutputLevels(*bcd), "0000000000") << "open inputs read 15";
}

TEST_F(Decoders, SevenSegmentDecoderWritesSegmentsOnChange) {
  auto seg = MakeComponent("TBTSeg7Decoder");
  EXPECT_EQ(Labels(seg->Outputs), QStringList({"g", "f", "e", "d", "c", "b", "a"}));
  // Outputs g f e d c b a.
  const char* digits[16] = {"0111111", "0000110", "1011011", "1001111", "1100110", "1101101",
                            "1111101", "0000111", "1111111", "1101111", "0000000", "0000000",
                            "0000000", "0000000", "0000000", "0000000"};
  seg->Reset();
  EXPECT_EQ(OutputLevels(*seg), "1111111");
  DrivenInputs inputs;
  for (uint32_t v = 0; v < 16; ++v) {
    inputs.Apply(*seg, Bits(v, 4));
    seg->Calculate();
    EXPECT_EQ(OutputLevels(*seg), digits[v]) << v;
    // The cells are filled with 1.0L, which OutputLevels prints as '?', and then recalculated with
    // the same code. The '?' that remains shows that Calculate writes the outputs only when the
    // input code changes.
    std::fill(seg->OutputCells.begin(), seg->OutputCells.end(), 1.0L);
    seg->Calculate();
    EXPECT_EQ(OutputLevels(*seg), "???????") << v << ": the same code writes nothing";
  }
  // Open inputs read as 15, the same code as the loop's last step. Reset is needed first so that
  // this code counts as a change and the outputs are written LOW.
  seg->Reset();
  inputs.Apply(*seg, "----");
  seg->Calculate();
  EXPECT_EQ(OutputLevels(*seg), "0000000") << "open inputs show no segment";
}

} // namespace
