#include "circuit_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Pieces = std::vector<std::string>;
struct TWire {
  TPoint from, to;
};

// The wire pieces of a board as "x1,y1-x2,y2", with "*" on the side of each dot, sorted.
Pieces WirePieces(const TPlatine& board) {
  Pieces pieces;
  for (const auto& object : board.Objects) {
    const auto* s = dynamic_cast<const TSegment*>(object.get());
    if (!s || s->IsStub()) continue;
    std::string piece = s->DotAtP1 ? "*" : "";
    piece += std::to_string(s->P1.x) + "," + std::to_string(s->P1.y) + "-" + std::to_string(s->P2.x) + "," +
             std::to_string(s->P2.y);
    if (s->DotAtP2) piece += "*";
    pieces.push_back(piece);
  }
  std::sort(pieces.begin(), pieces.end());
  return pieces;
}

Pieces Sorted(Pieces pieces) {
  std::sort(pieces.begin(), pieces.end());
  return pieces;
}

// Moves the selection as a drag does: detach, move, tidy.
void MoveSelection(TPlatine& board, TPoint by) {
  board.DetachSelectedWires();
  for (const auto& object : board.Objects)
    if (object->Selected) object->MoveBy(by);
  board.TidySelectedWires();
}

TSegment* PieceAt(TPlatine& board, TPoint p1, TPoint p2) {
  for (const auto& object : board.Objects)
    if (auto* s = dynamic_cast<TSegment*>(object.get()); s && !s->IsStub() && s->P1 == p1 && s->P2 == p2)
      return s;
  return nullptr;
}

class WireTidy : public ::testing::Test {
protected:
  static void SetUpTestSuite() { RegisterTestClasses(); }
};

TEST_F(WireTidy, DrawnWiresBecomeCanonical) {
  struct Case {
    const char* name;
    std::vector<TWire> wires;
    Pieces expected;
  };
  const Case cases[] = {
      {"a piece ending on another splits it with a dot",
       {{{0, 100}, {200, 100}}, {{100, 0}, {100, 100}}},
       {"0,100-100,100*", "*100,100-200,100", "100,0-100,100*"}},
      {"overlapping collinear pieces merge", {{{0, 0}, {100, 0}}, {{50, 0}, {150, 0}}}, {"0,0-150,0"}},
      {"end to end, drawn right to left", {{{200, 0}, {100, 0}}, {{100, 0}, {0, 0}}}, {"0,0-200,0"}},
      {"vertical end to end", {{{0, 0}, {0, 100}}, {{0, 100}, {0, 300}}}, {"0,0-0,300"}},
      {"a piece inside another", {{{0, 0}, {300, 0}}, {{100, 0}, {200, 0}}}, {"0,0-300,0"}},
      {"a branch at the joint prevents the merge",
       {{{0, 0}, {100, 0}}, {{100, 0}, {100, 100}}, {{100, 0}, {200, 0}}},
       {"0,0-100,0*", "*100,0-100,100", "*100,0-200,0"}},
      {"a branch drawn last splits the merged piece",
       {{{0, 0}, {100, 0}}, {{100, 0}, {200, 0}}, {{100, 0}, {100, 100}}},
       {"0,0-100,0*", "*100,0-100,100", "*100,0-200,0"}},
      {"crossing pieces stay apart",
       {{{0, 100}, {200, 100}}, {{100, 0}, {100, 200}}},
       {"0,100-200,100", "100,0-100,200"}},
      {"a cross",
       {{{0, 100}, {200, 100}}, {{100, 0}, {100, 100}}, {{100, 100}, {100, 200}}},
       {"0,100-100,100*", "*100,100-200,100", "100,0-100,100*", "*100,100-100,200"}},
      {"a second click on the anchor adds nothing",
       {{{0, 0}, {100, 0}}, {{100, 0}, {100, 0}}, {{50, 0}, {50, 0}}},
       {"0,0-100,0"}},
      {"a split piece keeps the dot at its far junction",
       {{{0, 100}, {200, 100}}, {{200, 0}, {200, 100}}, {{200, 100}, {200, 200}}, {{100, 0}, {100, 100}}},
       {"0,100-100,100*", "*100,100-200,100*", "100,0-100,100*", "200,0-200,100*", "*200,100-200,200"}},
  };
  for (const Case& c : cases) {
    TPlatine board;
    for (const TWire& w : c.wires)
      board.AddWire(w.from, w.to);
    EXPECT_EQ(WirePieces(board), Sorted(c.expected)) << c.name;
    EXPECT_TRUE(board.TidyList.empty()) << c.name;
  }
}

TEST_F(WireTidy, AxisSnapMakesPiecesAxisParallel) {
  struct Case {
    TPoint from, to, expected;
  };
  const Case cases[] = {
      {{0, 0}, {30, 10}, {30, 0}},       {{0, 0}, {10, 30}, {0, 30}},       {{0, 0}, {20, 20}, {0, 20}},
      {{100, 100}, {70, 95}, {70, 100}}, {{100, 100}, {95, 40}, {100, 40}},
  };
  for (const Case& c : cases) {
    const TPoint got = TPlatine::AxisSnap(c.from, c.to);
    EXPECT_TRUE(got == c.expected) << c.to.x << "," << c.to.y << " gave " << got.x << "," << got.y;
  }
}

TEST_F(WireTidy, WiresEndingOnStubsConnectPins) {
  TPlatine board;
  TTestNot& gate = Place<TTestNot>(board, 1000, 1000);
  board.DeselectAll();
  const TPoint in = Tip(gate.Inputs[0]), out = Tip(gate.Outputs[0]);

  board.AddWire(in, {in.x - 200, in.y});
  EXPECT_TRUE(gate.Inputs[0].Connected);
  EXPECT_FALSE(gate.Outputs[0].Connected);

  // From the output tip down to the middle of a wire that runs below it.
  board.AddWire({out.x - 200, out.y + 200}, {out.x + 200, out.y + 200});
  board.AddWire(out, {out.x, out.y + 200});
  EXPECT_TRUE(gate.Outputs[0].Connected);
  EXPECT_NE(PieceAt(board, {out.x - 200, out.y + 200}, {out.x, out.y + 200}), nullptr);
  const TSegment* right = PieceAt(board, {out.x, out.y + 200}, {out.x + 200, out.y + 200});
  ASSERT_NE(right, nullptr);
  EXPECT_TRUE(right->DotAtP1);

  // A wire through a pin tip is split there; the stub itself is never merged or split.
  TTestProbe& probe = Place<TTestProbe>(board, 3000, 1000);
  board.DeselectAll();
  const TPoint tip = Tip(probe.Inputs[0]);
  board.AddWire({tip.x - 100, tip.y}, {tip.x + 100, tip.y});
  EXPECT_TRUE(probe.Inputs[0].Connected);
  EXPECT_NE(PieceAt(board, {tip.x - 100, tip.y}, tip), nullptr);
  EXPECT_EQ(WirePieces(board).size(), 6u);
  EXPECT_EQ(StubProblem(board), QString());
}

TEST_F(WireTidy, MovingAComponentAwayUnmarksItsPinsAndLeavesTheWires) {
  TPlatine board;
  TTestNot& gate = Place<TTestNot>(board, 1000, 1000);
  board.DeselectAll();
  const TPoint in = Tip(gate.Inputs[0]), out = Tip(gate.Outputs[0]);
  board.AddWire(in, {in.x - 200, in.y});
  board.AddWire(out, {out.x + 200, out.y});
  const Pieces wires = WirePieces(board);

  gate.SetSelected(true);
  MoveSelection(board, {0, 400});
  EXPECT_FALSE(gate.Inputs[0].Connected);
  EXPECT_FALSE(gate.Outputs[0].Connected);
  EXPECT_EQ(WirePieces(board), wires);

  MoveSelection(board, {0, -400});
  EXPECT_TRUE(gate.Inputs[0].Connected);
  EXPECT_TRUE(gate.Outputs[0].Connected);
  EXPECT_EQ(WirePieces(board), wires);
  EXPECT_EQ(StubProblem(board), QString());
}

TEST_F(WireTidy, AStemMovedAwayLetsTheBarRejoinAndMovedBackSplitsItAgain) {
  TPlatine board;
  board.AddWire({0, 100}, {200, 100});
  board.AddWire({100, 0}, {100, 100});
  const Pieces tee = WirePieces(board);
  PieceAt(board, {100, 0}, {100, 100})->Selected = true;

  MoveSelection(board, {300, 0});
  EXPECT_EQ(WirePieces(board), Sorted({"0,100-200,100", "400,0-400,100"}));

  MoveSelection(board, {-300, 0});
  EXPECT_EQ(WirePieces(board), tee);
}

TEST_F(WireTidy, AMovedPieceSplitWhereItIsDroppedStaysSelectedWhole) {
  TPlatine board;
  board.AddWire({100, 0}, {100, 50});
  board.AddWire({0, 200}, {200, 200});
  PieceAt(board, {0, 200}, {200, 200})->Selected = true;
  MoveSelection(board, {0, -150});
  EXPECT_EQ(WirePieces(board), Sorted({"0,50-100,50*", "*100,50-200,50", "100,0-100,50*"}));
  EXPECT_TRUE(PieceAt(board, {0, 50}, {100, 50})->Selected);
  EXPECT_TRUE(PieceAt(board, {100, 50}, {200, 50})->Selected);
  EXPECT_FALSE(PieceAt(board, {100, 0}, {100, 50})->Selected);
}

TEST_F(WireTidy, SelectedPiecesAreNeverJoinedOrSplitByEachOther) {
  TPlatine board;
  for (auto [from, to] : {std::pair{TPoint{0, 0}, TPoint{100, 0}},
                          {{100, 0}, {200, 0}},
                          {{0, 300}, {200, 300}},
                          {{100, 300}, {100, 400}}})
    board.AddSegment(from, to)->Selected = true;
  const Pieces before = WirePieces(board);
  board.TidySelectedWires();
  EXPECT_EQ(WirePieces(board), before);
}

TEST_F(WireTidy, AStubLeftSelectedWithoutItsComponentStaysPut) {
  // As after a Shift-click that deselected the component but not its stubs.
  TPlatine board;
  TTestNot& gate = Place<TTestNot>(board, 1000, 1000);
  board.DeselectAll();
  const TPoint in = Tip(gate.Inputs[0]);
  board.AddWire(in, {in.x - 200, in.y});
  board.AddWire({in.x - 200, in.y}, {in.x - 200, in.y + 200});
  const Pieces wires = WirePieces(board);
  gate.SetSelected(true);
  gate.SetSelected(false);
  ASSERT_TRUE(gate.Inputs[0].Stub->Selected);

  board.DetachSelectedWires();
  EXPECT_TRUE(gate.Inputs[0].Connected);
  board.TidySelectedWires();
  EXPECT_TRUE(gate.Inputs[0].Connected);
  EXPECT_EQ(WirePieces(board), wires);
  EXPECT_EQ(StubProblem(board), QString());
}

TEST_F(WireTidy, TidyWiresSetsDotsByEndCountAndMarksPins) {
  TPlatine board;
  TTestNot& gate = Place<TTestNot>(board, 1000, 1000);
  board.DeselectAll();
  // Untidy pieces made directly: a tee without dots, a corner with false dots, a loose dot.
  board.AddSegment({0, 100}, {100, 100});
  board.AddSegment({100, 100}, {200, 100});
  board.AddSegment({100, 0}, {100, 100});
  TSegment* a = board.AddSegment({500, 0}, {600, 0});
  TSegment* b = board.AddSegment({600, 0}, {600, 100});
  a->DotAtP2 = b->DotAtP1 = true;
  board.AddSegment({300, 300}, {400, 300})->DotAtP1 = true;
  const TPoint out = Tip(gate.Outputs[0]);
  board.AddSegment(out, {out.x + 100, out.y});

  board.TidyWires();
  EXPECT_EQ(WirePieces(board), Sorted({"0,100-100,100*", "*100,100-200,100", "100,0-100,100*", "500,0-600,0",
                                       "600,0-600,100", "*300,300-400,300",
                                       std::to_string(out.x) + "," + std::to_string(out.y) + "-" +
                                           std::to_string(out.x + 100) + "," + std::to_string(out.y)}));
  EXPECT_TRUE(gate.Outputs[0].Connected);
  EXPECT_FALSE(gate.Inputs[0].Connected);
  EXPECT_TRUE(board.TidyList.empty());
}

TEST_F(WireTidy, TidyWiresSplitsJunctionsAFileHoldsWhole) {
  TPlatine board;
  TTestNot& gate = Place<TTestNot>(board, 1000, 1000);
  board.DeselectAll();
  // A bar with two stems ending on it, and a wire drawn straight through a pin tip.
  board.AddSegment({0, 100}, {400, 100});
  board.AddSegment({100, 0}, {100, 100});
  board.AddSegment({300, 100}, {300, 200});
  const TPoint in = Tip(gate.Inputs[0]);
  board.AddSegment({in.x, in.y - 100}, {in.x, in.y + 100});
  board.TidyWires();
  const auto at = [](TPoint a, TPoint b) {
    return std::to_string(a.x) + "," + std::to_string(a.y) + "-" + std::to_string(b.x) + "," +
           std::to_string(b.y);
  };
  EXPECT_EQ(WirePieces(board),
            Sorted({"0,100-100,100*", "*100,100-300,100*", "*300,100-400,100", "100,0-100,100*",
                    "*300,100-300,200", at({in.x, in.y - 100}, in) + "*", "*" + at(in, {in.x, in.y + 100})}));
  EXPECT_TRUE(gate.Inputs[0].Connected);
  EXPECT_EQ(StubProblem(board), QString());
  // A tidy board stays as it is.
  const Pieces tidy = WirePieces(board);
  board.TidyWires();
  EXPECT_EQ(WirePieces(board), tidy);
}

} // namespace
