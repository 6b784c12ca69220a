// The shared shape of component types: self-description by language, pin
// counts of records, edges and outputs written on change.
#include "component_fixture.h"

#include "components/bt_pattern.h"
#include "core/grundbt.h"

#include <gtest/gtest.h>

namespace {

// Inputs and Outputs here are what the test reads back as InputCount and OutputCount; each text
// comes in a German and an English form.
constexpr TTypeInfo LatchInfo{.ClassName = "TTestLatch",
                              .Prefix = "DZ",
                              .PrefixEn = "DL",
                              .Caption = "Zwischen\rspeicher",
                              .CaptionEn = "Latch",
                              .Inputs = 3,
                              .Outputs = 4,
                              .HelpContext = 4711,
                              .HasDialog = true,
                              .WantsTick = true};

// A type with labelled, variable inputs and a word written on change.
class TTestLatch final : public TGrundBT {
public:
  // Type info is applied when the latch is built, so the language in force at that moment decides
  // its texts.
  TTestLatch() { ApplyTypeInfo(*this, LatchInfo); }
  const char* ClassName() const override { return LatchInfo.ClassName; }
  // The test never calls this itself; the D2 label it checks shows it runs while the latch is
  // made.
  void SetInputNames() override {
    for (int i = 0; i < InputCount; ++i)
      Inputs[i].Name = QStringLiteral("D%1").arg(i);
  }
  // -1 matches no 4-bit pattern, so the first write after a reset happens even for pattern 0.
  void Reset() override { LastWritten = -1; }
  int32_t LastWritten = -1;
};

TEST(Pattern, TypeInfoTakesTheLanguageOfCreation) {
  struct Case {
    uint8_t language;
    const char* prefix;
    const char* caption;
  };
  for (const Case& c : {Case{0, "DZ", "Zwischen\rspeicher"}, Case{1, "DL", "Latch"}}) {
    // The lambda runs at once, so the language scope ends before the checks: the texts must stay
    // as they were made.
    auto latch = [&] {
      LanguageScope scope(c.language);
      return std::make_unique<TTestLatch>();
    }();
    EXPECT_EQ(latch->DesignatorPrefix, QLatin1String(c.prefix));
    EXPECT_EQ(latch->PaletteCaption, QLatin1String(c.caption));
    EXPECT_EQ(latch->InputCount, 3);
    EXPECT_EQ(latch->OutputCount, 4);
    EXPECT_EQ(latch->Inputs[2].Name, QStringLiteral("D2")) << "the type's own labels";
    EXPECT_EQ(latch->HelpContext, 4711);
    EXPECT_TRUE(latch->HasDialog);
    EXPECT_TRUE(latch->WantsTick);
    EXPECT_TRUE(latch->ElementClass.isEmpty());
  }
}

TEST(Pattern, EdgesAreSeenInTheFirstStepOfTheNewLevel) {
  struct Case {
    const char* name;
    uint8_t prev;
    std::vector<bool> levels;
    std::vector<TEdge> edges;
  };
  using enum TEdge;
  const Case cases[] = {
      {"pulse", 0, {false, true, true, false, false}, {None, Rising, None, Falling, None}},
      {"steady level", 1, {true, true, true}, {None, None, None}},
      {"level kept from the last run", 1, {false, true}, {Falling, Rising}},
  };
  for (const Case& c : cases) {
    uint8_t prev = c.prev;
    std::vector<TEdge> seen;
    for (bool level : c.levels)
      seen.push_back(TakeEdge(prev, level));
    EXPECT_EQ(seen, c.edges) << c.name;
    EXPECT_EQ(prev, c.levels.back()) << c.name;
  }
}

TEST(Pattern, OutputsWrittenOnChangeMostSignificantFirst) {
  TTestLatch latch;
  latch.Reset();
  auto cells = [&] {
    std::string s;
    for (Extended v : latch.OutputCells)
      s += v == LogicHigh ? '1' : v == LogicLow ? '0' : '?';
    return s;
  };
  struct Step {
    int32_t pattern;
    const char* cells;
  };
  // Before each step the cells are spoilt, so only a write puts levels back.
  const Step steps[] = {
      {0b0000, "0000"}, {0b0000, "????"}, {0b1010, "1010"}, {0b1010, "????"}, {0b0001, "0001"}};
  // 1.0 is neither level, so a step that writes nothing leaves '?' in every cell: a write happens
  // only when the pattern differs from LastWritten.
  for (const Step& s : steps) {
    std::fill(latch.OutputCells.begin(), latch.OutputCells.end(), 1.0L);
    // Bit 3 of the pattern goes to output 0: 0b0001 sets only the last cell HIGH.
    WriteOutputsOnChange(latch, latch.LastWritten, s.pattern);
    EXPECT_EQ(cells(), s.cells) << s.pattern;
    EXPECT_EQ(latch.LastWritten, s.pattern);
  }
}

TEST(Pattern, RecordsOutsideThePinRangeAreRefusedWithTheirOffset) {
  TTestLatch latch;
  EXPECT_NO_THROW(CheckPinCounts(latch, 1, 8, 4, 0));
  // The latch has 3 inputs, below the 4 to 8 asked for; the offset 17 is carried into the
  // exception.
  const auto e = Thrown<EStreamError>([&] { CheckPinCounts(latch, 4, 8, 4, 17); });
  ASSERT_TRUE(e);
  EXPECT_EQ(e->Offset(), 17);
  EXPECT_TRUE(e->Message().contains(
      QLatin1String("TTestLatch: the record has 3 input(s) and 4 output(s); the type takes 4 to 8 input(s)")))
      << e->what();
}

} // namespace
