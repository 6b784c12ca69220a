// Registers, latches and shift registers: the tables of their rules.
#include "logic_fixture.h"

namespace {

// Each step gives the input levels, separated by blanks, and the outputs expected after it.
struct RegisterCase {
  const char* name;
  const char* type;
  std::vector<TLogicStep> steps; // outputs Q3..Q0
};

TEST(Registers, Tables) {
  // D0..D3 are written first to last but the outputs as Q3..Q0, so D "1010" shows as "0101". In
  // the register, a D change while CK stays HIGH is not taken, and /RST LOW clears Q.
  const RegisterCase cases[] = {
      // /RST |CK D0..D3
      {"register: taken at the rising edge, shown at the falling one",
       "TBTREG4",
       {{"1 0 1010", "0000"},
        {"1 1 1010", "0000"},
        {"1 1 0000", "0000"},
        {"1 0 0000", "0101"},
        {"0 1 1111", "0000"},
        {"1 1 1111", "0000"},
        {"1 0 1111", "0101"}}},
      // /RST CK D0..D3
      {"latch: follows D while CK is HIGH",
       "TBTREG4_T",
       {{"1 1 1100", "0011"},
        {"1 1 0001", "1000"},
        {"1 0 1111", "1000"},
        {"0 1 1111", "0000"},
        {"1 0 1111", "0000"},
        {"- - 0110", "0110"}}},
      // |CK /RST L/R DL DR
      {"shift left fills from DL",
       "TBTSREG",
       {{"1 1 - 1 0", "0000"},
        {"0 1 - 1 0", "0001"},
        {"1 1 - 1 0", "0001"},
        {"0 1 - 1 0", "0011"},
        {"1 1 - 1 0", "0011"},
        {"0 1 - 1 0", "0111"},
        {"1 1 - 1 0", "0111"},
        {"0 1 - 1 0", "1111"},
        {"1 1 - 0 0", "1111"},
        {"0 1 - 1 0", "1110"},
        {"1 0 - 1 0", "0000"}}},
      {"shift right fills from DR",
       "TBTSREG",
       {{"1 1 0 0 1", "0000"},
        {"0 1 0 0 1", "1000"},
        {"1 1 0 0 1", "1000"},
        {"0 1 0 0 1", "1100"},
        {"1 1 0 0 0", "1100"},
        {"0 1 0 0 0", "0110"}}},
      // |CK /RST L/R DL DR /LD D0..D3
      {"parallel load, over /RST too",
       "TBTSREGL",
       {{"1 1 1 0 0 1 1010", "0000"},
        {"1 1 1 0 0 0 1010", "0101"},
        {"1 0 1 0 0 0 0110", "0101"},
        {"1 1 1 0 0 0 0110", "0110"},
        {"0 1 1 0 0 0 1111", "0110"},
        {"1 1 1 1 0 1 0000", "0110"},
        {"0 1 1 1 0 1 0000", "1101"}}},
  };
  // Every case starts with all four outputs LOW.
  for (const RegisterCase& c : cases) {
    auto reg = MakeComponent(QLatin1String(c.type));
    RunSteps(*reg, "0000", c.steps, c.name);
  }
}

// The wide types share the rules; the words reach the top bits.
TEST(Registers, WideWords) {
  auto shift = MakeComponent(QStringLiteral("TBTSREG16"));
  // A right shift with DR HIGH fills from the top: after one falling CK edge only Q15 is HIGH.
  RunSteps(*shift, std::string(16, '0'),
           {{"1 1 0 0 1", std::string(16, '0')}, {"0 1 0 0 1", "1" + std::string(15, '0')}},
           "16-bit shift right");
  auto reg = MakeComponent(QStringLiteral("TBTREG16"));
  const std::string data = "1000000000000001"; // D0 and D15
  RunSteps(*reg, std::string(16, '0'), {{"1 1 " + data, std::string(16, '0')}, {"1 0 " + data, data}},
           "16-bit register");
  auto latch = MakeComponent(QStringLiteral("TBTREG8_T"));
  // D0..D7 = 00000011 sets D6 and D7, which come first in Q7..Q0.
  RunSteps(*latch, "00000000", {{"1 1 00000011", "11000000"}}, "8-bit latch");
}

} // namespace
