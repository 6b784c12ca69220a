// The counters: counting sequences at every range, the late carry, and the
// priority of /RST over /LD over counting.
#include "logic_fixture.h"

namespace {

// The count on outputs 1.. (most significant first).
int32_t CountOf(const TIOBauteil& c) {
  int32_t count = 0;
  for (int k = 1; k < c.OutputCount; ++k)
    count = count * 2 + (c.OutputCells[k] == LogicHigh);
  return count;
}

TEST(Counters, CountOnFallingEdgesOnly) {
  struct Case {
    const char* type;
    bool up;
    std::vector<int32_t> counts; // after each falling edge
  };
  std::vector<int32_t> upTo16;
  for (int32_t n = 1; n <= 17; ++n)
    upTo16.push_back(n % 16);
  const Case cases[] = {
      {"TBTCNT4", true, upTo16},           {"TBTCNTL", true, upTo16},
      {"TBTCNT4", false, {15, 14, 13}},    {"TBTCNT4D", true, {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1}},
      {"TBTCNT4D", false, {9, 8, 7}},      {"TBTCNTLD", false, {9, 8}},
      {"TBTCNT8", false, {255, 254}},      {"TBTCNTL8", false, {255, 254}},
      {"TBTCNT16", false, {65535, 65534}}, {"TBTCNTL16", true, {1, 2}},
  };
  for (const Case& c : cases) {
    auto counter = MakeComponent(QLatin1String(c.type));
    counter->Reset();
    // U/D as the case says; /LD and the data inputs open.
    const std::string rest =
        std::string("1") + (c.up ? "1" : "0") + std::string(counter->InputCount - 3, '-');
    DrivenInputs inputs;
    for (size_t k = 0; k < c.counts.size(); ++k) {
      inputs.Apply(*counter, "1" + rest);
      counter->Calculate();
      inputs.Apply(*counter, "0" + rest);
      counter->Calculate();
      EXPECT_EQ(CountOf(*counter), c.counts[k]) << c.type << (c.up ? " up" : " down") << ", edge " << k + 1;
    }
  }
}

struct CounterCase {
  const char* name;
  const char* type;
  std::vector<TLogicStep> steps;
};

// Loadable types: |CK /RST U/D /ENT /ENP /LD D0..D3 -> /RCO Q3..Q0.
TEST(Counters, LoadResetAndCarryTables) {
  const CounterCase cases[] = {
      {"the carry is HIGH in the step after the terminal count, LOW while /ENT is LOW",
       "TBTCNTL",
       {{"1 1 1 1 1 0 0111", "0 1110"},
        {"0 1 1 1 1 1 0000", "0 1111"},
        {"1 1 1 1 1 1 0000", "1 1111"},
        {"0 1 1 1 1 1 0000", "1 0000"},
        {"1 1 1 1 1 1 0000", "0 0000"},
        {"1 1 1 0 1 0 1111", "0 1111"},
        {"1 1 1 0 1 0 1111", "0 1111"},
        {"1 1 1 1 1 1 0000", "0 1111"},
        {"1 1 1 1 1 1 0000", "1 1111"},
        {"1 1 0 1 1 0 0000", "1 0000"},
        {"0 1 0 1 1 1 0000", "1 1111"},
        {"1 1 0 1 1 1 0000", "0 1111"}}},
      {"/RST over /LD over counting",
       "TBTCNTL",
       {{"1 0 1 1 1 0 1111", "0 0000"},
        {"0 1 1 1 1 0 0011", "0 1100"},
        {"1 1 1 1 1 0 1011", "0 1101"},
        {"0 1 1 1 1 1 0000", "0 1110"},
        {"1 1 1 1 1 1 0000", "0 1110"},
        {"0 1 1 1 0 1 0000", "0 1110"},
        {"1 0 1 1 1 1 0000", "0 0000"}}},
      {"a decade counter loaded with 12 counts up to 0 and down to 11",
       "TBTCNTLD",
       {{"1 1 1 1 1 0 0011", "0 1100"},
        {"0 1 1 1 1 1 0000", "0 0000"},
        {"1 1 0 1 1 0 0011", "0 1100"},
        {"0 1 0 1 1 1 0011", "0 1011"}}},
  };
  for (const CounterCase& c : cases) {
    auto counter = MakeComponent(QLatin1String(c.type));
    RunSteps(*counter, "00000", c.steps, c.name);
  }
}

// The count starts at 0 in every run; the clock level is kept.
TEST(Counters, ResetClearsTheCountAndKeepsTheClockLevel) {
  auto counter = MakeComponent(QStringLiteral("TBTCNT4"));
  RunSteps(*counter, "00000", {{"1 1111", "00000"}, {"0 1111", "00001"}, {"1 1111", "00001"}}, "first run");
  RunSteps(*counter, "00000", {{"0 1111", "00001"}}, "second run: the clock fell between the runs");
}

} // namespace
