// The flip-flops: truth tables per type, edges kept across runs, labels and texts.
#include "logic_fixture.h"

namespace {

struct FlipFlopCase {
  const char* name;
  const char* type;
  std::vector<TLogicStep> steps; // outputs "/Q Q"
};

TEST(FlipFlops, TruthTables) {
  const FlipFlopCase cases[] = {
      // inputs S R
      {"RS: both open clears, S sets, both LOW hold",
       "TBTRSFF",
       {{"--", "10"}, {"10", "01"}, {"00", "01"}, {"01", "10"}, {"11", "10"}, {"10", "01"}}},
      // inputs 1S C1 1R
      {"clocked RS: only while C1 is HIGH, 1S wins",
       "TBTRSFFZ",
       {{"011", "10"}, {"101", "10"}, {"111", "01"}, {"001", "01"}, {"010", "01"}, {"011", "10"}}},
      // inputs 1D C1
      {"D latch follows D while C1 is HIGH",
       "TBTDFFZ",
       {{"01", "10"}, {"10", "10"}, {"11", "01"}, {"00", "01"}}},
      // inputs /S 1S C1 1R /R
      {"master-slave RS: 1S while C1 LOW reaches Q at the next falling edge",
       "TBTRSFFF",
       {{"1 0 0 1 1", "01"},
        {"1 0 1 1 1", "01"},
        {"1 0 0 1 1", "10"},
        {"1 1 0 0 1", "10"},
        {"1 0 1 0 1", "10"},
        {"1 0 0 0 1", "01"},
        {"1 0 1 1 1", "01"},
        {"1 0 0 1 0", "10"},
        {"0 0 0 0 1", "01"},
        {"0 0 0 0 0", "10"}}},
      {"master-slave RS: the falling step itself is not sampled",
       "TBTRSFFF",
       {{"1 0 1 1 1", "01"}, {"1 1 0 0 1", "10"}, {"1 1 1 0 1", "10"}, {"1 1 0 0 1", "01"}}},
      // inputs /S 1J C1 1K /R
      {"JK with J = K = 1 toggles on each falling edge",
       "TBTJKFF",
       {{"1 1 0 1 1", "01"},
        {"1 1 1 1 1", "01"},
        {"1 1 0 1 1", "10"},
        {"1 1 1 1 1", "10"},
        {"1 1 0 1 1", "01"},
        {"1 1 1 1 1", "01"},
        {"1 1 0 1 1", "10"}}},
      {"JK: a J pulse that ends before the rising edge does nothing; J then K",
       "TBTJKFF",
       {{"1 0 1 1 1", "01"},
        {"1 0 0 1 1", "10"},
        {"1 1 0 0 1", "10"},
        {"1 0 1 0 1", "10"},
        {"1 1 0 0 1", "10"},
        {"1 1 1 0 1", "10"},
        {"1 0 0 1 1", "01"},
        {"1 0 1 1 1", "01"},
        {"1 0 0 0 1", "10"}}},
      {"JK: /R wins over /S and the clock",
       "TBTJKFF",
       {{"1 1 1 1 0", "10"}, {"0 1 0 1 0", "10"}, {"0 1 1 1 1", "01"}, {"1 1 0 1 1", "01"}}},
      // inputs /S 1D C1 /R
      {"edge D takes 1D at the falling edge",
       "TBTDFFF",
       {{"1 0 1 1", "01"}, {"1 0 0 1", "10"}, {"1 1 1 1", "10"}, {"1 1 0 1", "01"}, {"1 0 0 1", "01"}}},
      {"edge D with C1 open changes only through /S and /R",
       "TBTDFFF",
       {{"1 0 - 1", "01"}, {"1 0 - 0", "10"}, {"1 0 - 1", "10"}, {"0 0 - 1", "01"}}},
  };
  for (const FlipFlopCase& c : cases) {
    auto ff = MakeComponent(QLatin1String(c.type));
    // Reset: the RS flip-flop starts cleared, every other type set.
    RunSteps(*ff, std::string(c.type) == "TBTRSFF" ? "10" : "01", c.steps, c.name);
  }
}

// A clock that ended one run HIGH and reads LOW in the first step of the next
// makes an edge type act at once: Reset keeps the level of the last step.
TEST(FlipFlops, ClockLevelIsKeptAcrossRuns) {
  auto ff = MakeComponent(QStringLiteral("TBTDFFF"));
  RunSteps(*ff, "01", {{"1 0 1 1", "01"}}, "first run");
  RunSteps(*ff, "01", {{"1 0 0 1", "10"}}, "second run");
}

TEST(FlipFlops, LabelsAndClockInput) {
  const std::tuple<const char*, const char*, const char*, const char*> cases[] = {
      {"TBTRSFF", "S R", "RS", "RS-FlipFlop"},
      {"TBTRSFFZ", "1S C1 1R", "RSZ", "RS-FF\r(zustandsgest.)"},
      {"TBTRSFFF", "/S 1S |C1 1R /R", "RSF", "RS-FF\r(flankengest.)"},
      {"TBTJKFF", "/S 1J |C1 1K /R", "JK", "JK-FlipFlop\r(master-slave)"},
      {"TBTDFFZ", "1D C1", "DZ", "D-FF\r(zustandsgest.)"},
      {"TBTDFFF", "/S 1D |C1 /R", "DF", "D-FF\r(flankengest.)"},
  };
  LanguageScope german(0);
  for (const auto& [type, inputs, prefix, caption] : cases) {
    auto ff = MakeComponent(QLatin1String(type));
    QStringList names;
    for (const TPinRec& pin : ff->Inputs)
      names << pin.Name;
    EXPECT_EQ(names.join(' '), QLatin1String(inputs)) << type;
    EXPECT_EQ(ff->Outputs[0].Name, QStringLiteral("/Q"));
    EXPECT_EQ(ff->Outputs[1].Name, QStringLiteral("Q"));
    EXPECT_EQ(ff->DesignatorPrefix, QLatin1String(prefix));
    EXPECT_EQ(ff->PaletteCaption, QString::fromUtf8(caption));
    EXPECT_FALSE(ff->HasDialog);
  }
}

} // namespace
