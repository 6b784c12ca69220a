// Adders and comparators: sums and carries, comparisons and their cascades.
#include "bt_word_fixture.h"

namespace {

// Inputs are A, then B, then C0. An open C0 counts as 1, so 0 + 0 gives sum 1 ("00001"). Worked
// sums: 5 + 9 = 14 gives "01110", 15 + 1 sets only the carry, and 100 + 55 = 155 gives
// "010011011".
TEST(Adders, SumAndCarry) {
  struct Case {
    const char* type;
    int bits;
    uint32_t a, b;
    char c0;             // '1', '0' or open '-'
    const char* outputs; // carry first, then the sum from its highest bit
  };
  const Case cases[] = {
      {"TBTADD2", 2, 3, 3, '1', "111"},          {"TBTADD2", 2, 1, 2, '0', "011"},
      {"TBTADD4", 4, 5, 9, '0', "01110"},        {"TBTADD4", 4, 15, 1, '0', "10000"},
      {"TBTADD4", 4, 0, 0, '-', "00001"},        {"TBTADD8", 8, 255, 0, '1', "100000000"},
      {"TBTADD8", 8, 100, 55, '0', "010011011"},
  };
  for (const Case& c : cases) {
    auto adder = MakeComponent(c.type);
    DrivenInputs inputs;
    inputs.Apply(*adder, Bits(c.a, c.bits) + Bits(c.b, c.bits) + c.c0);
    adder->Calculate();
    EXPECT_EQ(OutputLevels(*adder), c.outputs) << c.type << " " << c.a << "+" << c.b << "+" << c.c0;
    adder->Reset();
    // Reset drives all bits + 1 outputs LOW.
    EXPECT_EQ(OutputLevels(*adder), std::string(size_t(c.bits + 1), '0')) << c.type;
  }
  auto add2 = MakeComponent("TBTADD2");
  EXPECT_EQ(Labels(add2->Inputs), QStringList({"A0", "A1", "B0", "B1", "C0"}));
  EXPECT_EQ(Labels(add2->Outputs), QStringList({"C2", "S1", "S0"}));
}

TEST(Comparators, CompareAndCascade) {
  struct Case {
    const char* type;
    int bits;
    uint32_t a, b;
    const char* cascade; // inputs "A<B", "A>B", "A=B"
    const char* outputs; // "A=B", "A>B", "A<B"
  };
  // With equal words the cascade inputs decide. A=B HIGH gives equal, else A>B HIGH gives greater,
  // else A<B HIGH gives less, and all LOW gives equal. Unequal words ignore the cascade, e.g. 3
  // against 9 with "010" is still less.
  const Case cases[] = {
      {"TBTVGL4", 4, 5, 5, "100", "001"},   {"TBTVGL4", 4, 5, 5, "---", "100"},
      {"TBTVGL4", 4, 5, 5, "000", "100"},   {"TBTVGL4", 4, 5, 5, "110", "010"},
      {"TBTVGL4", 4, 5, 5, "011", "100"},   {"TBTVGL4", 4, 3, 9, "010", "001"},
      {"TBTVGL4", 4, 9, 3, "101", "010"},   {"TBTVGL8", 8, 200, 199, "001", "010"},
      {"TBTVGL8", 8, 77, 77, "001", "100"},
  };
  for (const Case& c : cases) {
    auto comparator = MakeComponent(c.type);
    DrivenInputs inputs;
    inputs.Apply(*comparator, Bits(c.a, c.bits) + Bits(c.b, c.bits) + c.cascade);
    comparator->Calculate();
    EXPECT_EQ(OutputLevels(*comparator), c.outputs) << c.type << " " << c.a << ":" << c.b << " " << c.cascade;
  }
  auto vgl4 = MakeComponent("TBTVGL4");
  EXPECT_EQ(Labels(vgl4->Inputs),
            QStringList({"A0", "A1", "A2", "A3", "B0", "B1", "B2", "B3", "A<B", "A>B", "A=B"}));
  EXPECT_EQ(Labels(vgl4->Outputs), QStringList({"A=B", "A>B", "A<B"}));
}

// Two 4-bit comparators as one 8-bit one: the low nibbles decide through the cascade.
TEST(Comparators, TwoCascadedCompareEightBits) {
  const std::pair<uint32_t, uint32_t> pairs[] = {
      {0x35, 0x35}, {0x35, 0x36}, {0x37, 0x36}, {0x25, 0x36}, {0x45, 0x36}};
  for (const auto& [a, b] : pairs) {
    auto low = MakeComponent("TBTVGL4"), high = MakeComponent("TBTVGL4");
    DrivenInputs lowInputs, highInputs;
    // The low comparator gets only A=B HIGH, so equal low nibbles come out as equal.
    lowInputs.Apply(*low, Bits(a & 15, 4) + Bits(b & 15, 4) + "001");
    low->Calculate();
    const std::string out = OutputLevels(*low); // "A=B", "A>B", "A<B"
    // The outputs are reversed because the cascade inputs take them in the order A<B, A>B, A=B.
    // For 0x37 against 0x36 the high nibbles tie and the low comparator's greater result decides.
    highInputs.Apply(*high, Bits(a >> 4, 4) + Bits(b >> 4, 4) + out[2] + out[1] + out[0]);
    high->Calculate();
    const char* expected = a == b ? "100" : a > b ? "010" : "001";
    EXPECT_EQ(OutputLevels(*high), expected) << std::hex << a << " " << b;
  }
}

} // namespace
