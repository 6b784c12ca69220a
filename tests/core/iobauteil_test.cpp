/*
 * Tests the pin behaviour shared by components, using the fixture's probe and source types alone,
 * without a board. Input reads are checked against a table of connection, value and inversion
 * cases. Two outputs are linked by hand into one net to check how each write is combined into
 * every cell of that net. The remaining tests check where body and pins sit for given pin counts
 * and mirroring, what changing a pin count does to names, flags and callbacks, and how the info
 * text is built.
 */
#include "circuit_fixture.h"

#include <gtest/gtest.h>

namespace {

struct InputCase {
  const char* name;
  bool connected;
  Extended value;
  bool inverted;
  bool expectBool;
  Extended expectValue, expectLevel;
};

// An unconnected input reads high at level 5; a connected value at or above 2.5 reads high, and
// inversion negates the value read.
TEST(Signal, InputRules) {
  const InputCase cases[] = {
      {"unconnected", false, 0, false, true, 0.0L, 5.0L},
      {"unconnected inverted", false, 0, true, false, 0.0L, 0.0L},
      {"high", true, 3.0L, false, true, 3.0L, 3.0L},
      {"low", true, 1.0L, false, false, 1.0L, 1.0L},
      {"exactly threshold", true, 2.5L, false, true, 2.5L, 2.5L},
      {"inverted at threshold", true, 2.5L, true, false, -2.5L, 5.0L},
      {"inverted high", true, 4.0L, true, false, -4.0L, 0.0L},
      {"inverted low", true, 1.0L, true, true, -1.0L, 5.0L},
  };
  for (const InputCase& c : cases) {
    TTestProbe probe;
    Extended cell = c.value;
    // An input reads through a pointer to a cell; here the cell is a local, and nullptr marks an
    // unconnected input.
    probe.InputCells[0] = c.connected ? &cell : nullptr;
    probe.InputInverted[0] = c.inverted;
    EXPECT_EQ(probe.GetInputBool(0), c.expectBool) << c.name;
    EXPECT_EQ(probe.GetInputValue(0), c.expectValue) << c.name;
    EXPECT_EQ(probe.GetInputLevel(0), c.expectLevel) << c.name;
  }
}

// Two outputs linked into one net, as the board does at start.
struct SharedNet {
  TTestSource a, b;
  // Listing both pins in each pin's NetOutputs makes a write by either output update both cells.
  SharedNet() { a.Outputs[0].NetOutputs = b.Outputs[0].NetOutputs = {&a.Outputs[0], &b.Outputs[0]}; }
  Extended CellA() const { return a.OutputCells[0]; }
  Extended CellB() const { return b.OutputCells[0]; }
};

TEST(Signal, SharedNetsCombineInEveryCell) {
  {
    SCOPED_TRACE("wired OR of HIGH and LOW");
    SharedNet net;
    net.a.SetOutputBool(0, true);
    net.b.SetOutputBool(0, false);
    EXPECT_EQ(net.CellA(), 5.0L);
    EXPECT_EQ(net.CellB(), 5.0L);
    net.a.SetOutputBool(0, false);
    EXPECT_EQ(net.CellA(), 0.0L);
    EXPECT_EQ(net.CellB(), 0.0L);
  }
  {
    SCOPED_TRACE("analog sum");
    SharedNet net;
    net.a.SetOutputValue(0, 1.5L);
    net.b.SetOutputValue(0, 2.0L);
    EXPECT_EQ(net.CellA(), 3.5L);
    EXPECT_EQ(net.CellB(), 3.5L);
  }
  {
    SCOPED_TRACE("wired OR counts only values above the threshold");
    SharedNet net;
    net.a.SetOutputValue(0, 2.5L);
    net.b.SetOutputBool(0, false);
    EXPECT_EQ(net.CellA(), 0.0L);
  }
  {
    SCOPED_TRACE("inverted outputs");
    SharedNet net;
    net.a.OutputInverted[0] = 1;
    net.a.SetOutputValue(0, 1.5L);
    EXPECT_EQ(net.CellB(), -1.5L);
    TTestSource alone;
    alone.OutputInverted[0] = 1;
    alone.SetOutputBool(0, true);
    EXPECT_EQ(alone.OutputCells[0], 0.0L);
  }
}

TEST(Geometry, PinPositions) {
  TTestProbe probe(2);
  probe.SetOutputCount(1);
  probe.MoveBy({-probe.X, -probe.Y});
  // At the origin, input tips sit 40 left of the body and the output tip 40 right of it, with
  // input rows 40 apart.
  EXPECT_EQ(probe.Body, (TRect{0, 0, 100, 120}));
  EXPECT_EQ(Tip(probe.Inputs[0]), (TPoint{-40, 40}));
  EXPECT_EQ(Tip(probe.Inputs[1]), (TPoint{-40, 80}));
  EXPECT_EQ(Tip(probe.Outputs[0]), (TPoint{140, 60}));

  // 4 inputs, 3 outputs: rows 5; outputs step Round(10 / 4) = Round(2.5) = 2 units of 20.
  TTestProbe wide(4);
  wide.SetOutputCount(3);
  wide.MoveBy({-wide.X, -wide.Y});
  EXPECT_EQ(wide.Body, (TRect{0, 0, 100, 200}));
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(wide.Inputs[i].Y, 40 + 40 * i) << i;
  EXPECT_EQ(wide.Outputs[2].Y, 40); // the last output is the top one
  EXPECT_EQ(wide.Outputs[0].Y, 120);

  // Mirroring swaps the sides: inputs move to the right, outputs to the left.
  wide.SetMirrored(true);
  EXPECT_EQ(Tip(wide.Inputs[0]), (TPoint{140, 160}));
  EXPECT_EQ(Tip(wide.Outputs[0]), (TPoint{-40, 40}));
}

TEST(Geometry, BodyWidthAndBounds) {
  // Body width steps with the input count: 100 for 4, 140 for 5 to 8, 160 for 9 to 16.
  const std::pair<int, int> widths[] = {{4, 100}, {5, 140}, {8, 140}, {9, 160}, {16, 160}};
  for (auto [pins, width] : widths) {
    TTestProbe probe(pins);
    EXPECT_EQ(probe.GetBodyWidth(), width) << pins;
  }
  TTestProbe probe(1);
  probe.SetOutputCount(1);
  const TRect b = probe.Body;
  // Bounds reach 68 past the body on sides with pins and 8 above and below.
  EXPECT_EQ(probe.GetBounds(), (TRect{b.Left - 68, b.Top - 8, b.Right + 68, b.Bottom + 8}));
  probe.SetOutputCount(0);
  probe.SetMirrored(true);
  EXPECT_EQ(probe.GetBounds().Right, probe.Body.Right + 68);
  // Mirrored with no outputs, the input side reaches 68 and the empty side only 8.
  EXPECT_EQ(probe.GetBounds().Left, probe.Body.Left - 8);
}

TEST(PinCount, ChangingCountRenamesAndClearsFlags) {
  TTestProbe probe(2);
  probe.InputInverted[1] = 1;
  int changing = 0, changed = 0;
  probe.OnPinsChanging = [&](TIOBauteil&) { ++changing; };
  probe.OnPinsChanged = [&](TIOBauteil&) { ++changed; };
  // Setting the same count announces a change but completes none and keeps the flags.
  probe.SetInputCount(2);
  EXPECT_EQ(changing, 1);
  EXPECT_EQ(changed, 0);
  EXPECT_EQ(probe.InputInverted[1], 1);
  probe.SetInputCount(3);
  EXPECT_EQ(changed, 1);
  // New pins are numbered from zero, so the third input is E2, and inversion flags are cleared.
  EXPECT_EQ(probe.Inputs[2].Name, QStringLiteral("E2"));
  EXPECT_EQ(probe.InputInverted[1], 0);
}

TEST(InfoText, PrefixNumberAndCaption) {
  TBTPin pin;
  pin.ComponentNumber = 3;
  pin.PaletteCaption = QStringLiteral("Macro pin");
  // Prefix and number come first, then the caption after a carriage return; a pin name adds a
  // third part the same way.
  EXPECT_EQ(pin.GetInfoText(), QStringLiteral("Pin 3\rMacro pin"));
  pin.PinName = QStringLiteral("CLK");
  EXPECT_EQ(pin.GetInfoText(), QStringLiteral("Pin 3\rMacro pin\rCLK"));
}

} // namespace
