/*
 * Tests that the board keeps its wire pieces canonical: pieces that meet end to end or overlap are
 * merged, pieces are split where another piece or a pin tip ends on them, junctions get dots
 * according to how many ends meet there, and pins are marked when a wire reaches them. Small table
 * cases check exact results through a sorted text form of the pieces. TRuleTidy states the same
 * rules in a slow pair-by-pair form that works on the board's own TidyList. The random and
 * large-board tests run each edit on two boards built alike, one tidied by the board and one by
 * TRuleTidy, and compare full dumps after every step. Detaching comes before the move and tidying
 * after it, as in a drag.
 */
#include "circuit_fixture.h"
#include "platform/stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using Pieces = std::vector<std::string>;
// A wire as drawn, from the press point to the release point; the direction matters because some
// cases draw from right to left.
struct TWire {
  TPoint from, to;
};

// The wire pieces of a board as "x1,y1-x2,y2", with "*" on the side of each dot, sorted.
Pieces WirePieces(const TPlatine& board) {
  Pieces pieces;
  for (const auto& object : board.Objects) {
    const auto* s = dynamic_cast<const TSegment*>(object.get());
    // Stubs belong to components and are left out, so only free wire pieces are listed.
    if (!s || s->IsStub()) continue;
    std::string piece = s->DotAtP1 ? "*" : "";
    piece += std::to_string(s->P1.x) + "," + std::to_string(s->P1.y) + "-" + std::to_string(s->P2.x) + "," +
             std::to_string(s->P2.y);
    if (s->DotAtP2) piece += "*";
    pieces.push_back(piece);
  }
  // Sorting removes the board's object order from the comparison; Dump is used where order
  // matters.
  std::sort(pieces.begin(), pieces.end());
  return pieces;
}

// Takes its argument by value and sorts that copy, so expected lists can be written in any order.
Pieces Sorted(Pieces pieces) {
  std::sort(pieces.begin(), pieces.end());
  return pieces;
}

// Moves the selection as a drag does: detach, move, tidy.
void MoveSelection(TPlatine& board, TPoint by) {
  // Detaching first lets the stationary wires rejoin where moving pieces leave. Tidying after the
  // move lets the dropped pieces join wherever they land.
  board.DetachSelectedWires();
  for (const auto& object : board.Objects)
    if (object->Selected) object->MoveBy(by);
  board.TidySelectedWires();
}

// Matches a free piece by its exact ends in stored order and returns nullptr if none matches, so a
// missing piece can be told apart from one that was split differently.
TSegment* PieceAt(TPlatine& board, TPoint p1, TPoint p2) {
  for (const auto& object : board.Objects)
    if (auto* s = dynamic_cast<TSegment*>(object.get()); s && !s->IsStub() && s->P1 == p1 && s->P2 == p2)
      return s;
  return nullptr;
}

class WireTidy : public ::testing::Test {
protected:
  // RegisterTestClasses is called once for the whole suite, before any test builds a board.
  static void SetUpTestSuite() { RegisterTestClasses(); }
};

TEST_F(WireTidy, DrawnWiresBecomeCanonical) {
  struct Case {
    const char* name;
    std::vector<TWire> wires;
    Pieces expected;
  };
  // In the first case the second wire ends at 100,100 on the first wire, which is split there.
  // Three ends then meet at 100,100, so each of the three pieces gets a dot on that side.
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
  // Each case gets a fresh board, so one case cannot affect another.
  for (const Case& c : cases) {
    TPlatine board;
    for (const TWire& w : c.wires)
      board.AddWire(w.from, w.to);
    EXPECT_EQ(WirePieces(board), Sorted(c.expected)) << c.name;
    // The board's working list must be empty again after every drawn wire.
    EXPECT_TRUE(board.TidyList.empty()) << c.name;
  }
}

TEST_F(WireTidy, AxisSnapMakesPiecesAxisParallel) {
  struct Case {
    TPoint from, to, expected;
  };
  // The larger offset decides which coordinate is kept. 30,10 keeps x and gives 30,0. A tie such
  // as 20,20 goes vertical and gives 0,20. From 100,100, the point 70,95 is 30 off in x and 5 in
  // y, so y drops back to 100.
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
  // Deselecting makes the gate and its stubs stationary, so tidying treats them as fixed pieces to
  // connect to.
  board.DeselectAll();
  const TPoint in = Tip(gate.Inputs[0]), out = Tip(gate.Outputs[0]);

  board.AddWire(in, {in.x - 200, in.y});
  EXPECT_TRUE(gate.Inputs[0].Connected);
  EXPECT_FALSE(gate.Outputs[0].Connected);

  // From the output tip down to the middle of a wire that runs below it.
  board.AddWire({out.x - 200, out.y + 200}, {out.x + 200, out.y + 200});
  board.AddWire(out, {out.x, out.y + 200});
  EXPECT_TRUE(gate.Outputs[0].Connected);
  // The bar is split at out.x, 200 below the tip, into a left and a right piece. The right piece
  // carries the junction dot at its start.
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
  // Six pieces: the input wire, the two bar halves, the output drop and the two halves of the
  // probe wire. Stubs are not counted.
  EXPECT_EQ(WirePieces(board).size(), 6u);
  // An empty text from StubProblem is what this board gives once its stubs and pin marks agree.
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
  // Moving 400 down takes both pin tips off the wire ends, so both pins lose their marks while the
  // wires stay exactly where they were.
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
  // Only the stem is selected; the bar stays put.
  PieceAt(board, {100, 0}, {100, 100})->Selected = true;

  MoveSelection(board, {300, 0});
  // After detaching, the bar halves meet at 100,100 with only two ends, so they merge back into
  // one piece. The stem lands at x 400, clear of the bar.
  EXPECT_EQ(WirePieces(board), Sorted({"0,100-200,100", "400,0-400,100"}));

  MoveSelection(board, {-300, 0});
  EXPECT_EQ(WirePieces(board), tee);
}

TEST_F(WireTidy, AMovedPieceSplitWhereItIsDroppedStaysSelectedWhole) {
  TPlatine board;
  board.AddWire({100, 0}, {100, 50});
  board.AddWire({0, 200}, {200, 200});
  PieceAt(board, {0, 200}, {200, 200})->Selected = true;
  // Moving up 150 puts the bar at y 50, where the stem's lower end lies, so the bar is split at
  // 100,50. Both halves keep the selection; the stationary stem stays unselected.
  MoveSelection(board, {0, -150});
  EXPECT_EQ(WirePieces(board), Sorted({"0,50-100,50*", "*100,50-200,50", "100,0-100,50*"}));
  EXPECT_TRUE(PieceAt(board, {0, 50}, {100, 50})->Selected);
  EXPECT_TRUE(PieceAt(board, {100, 50}, {200, 50})->Selected);
  EXPECT_FALSE(PieceAt(board, {100, 0}, {100, 50})->Selected);
}

TEST_F(WireTidy, SelectedPiecesAreNeverJoinedOrSplitByEachOther) {
  TPlatine board;
  // AddSegment does no tidying, so the pieces stay as given: two pieces end to end and a tee, all
  // of them selected.
  for (auto [from, to] : {std::pair{TPoint{0, 0}, TPoint{100, 0}},
                          {{100, 0}, {200, 0}},
                          {{0, 300}, {200, 300}},
                          {{100, 300}, {100, 400}}})
    board.AddSegment(from, to)->Selected = true;
  const Pieces before = WirePieces(board);
  // Every piece moves, so no pair contains a stationary piece, and the rules skip pairs of moving
  // pieces.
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

  // A stub moves only with a selected owner, so detaching leaves this stub and its pin mark alone.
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

  // At 100,100 three ends meet, so dots are set there. The corner at 600,0 has two ends, so its
  // dots are cleared. The loose dot at 300,300 sits on a single end, which leaves a dot as it is,
  // so it stays.
  board.TidyWires();
  EXPECT_EQ(WirePieces(board), Sorted({"0,100-100,100*", "*100,100-200,100", "100,0-100,100*", "500,0-600,0",
                                       "600,0-600,100", "*300,300-400,300",
                                       std::to_string(out.x) + "," + std::to_string(out.y) + "-" +
                                           std::to_string(out.x + 100) + "," + std::to_string(out.y)}));
  EXPECT_TRUE(gate.Outputs[0].Connected);
  // Nothing ends on the input tip, so that pin stays unmarked.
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
  // This wire runs straight through the input tip, extending 100 on either side of it.
  board.AddSegment({in.x, in.y - 100}, {in.x, in.y + 100});
  board.TidyWires();
  const auto at = [](TPoint a, TPoint b) {
    return std::to_string(a.x) + "," + std::to_string(a.y) + "-" + std::to_string(b.x) + "," +
           std::to_string(b.y);
  };
  // The bar is cut at both stem ends into three pieces, with a dot on both sides of each cut. The
  // wire through the pin tip is cut at the tip, with dots there.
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

// The tidying rules as written, pair by pair over the whole list and from the
// start again after every merge or split: slow, and the result the board's own
// tidying must give, down to which piece survives a merge and the list order.
class TRuleTidy {
public:
  // The list is the board's own TidyList, so this class fills and empties the same list the board
  // uses, and each public method leaves it empty.
  explicit TRuleTidy(TPlatine& board) : board_(board), list_(board.TidyList) {}

  void AddWire(TPoint from, TPoint to) {
    // A zero-length wire, such as a second click on the anchor, adds nothing.
    if (from == to) return;
    TSegment* piece = board_.AddSegment(from, to);
    CollectTouching(*piece);
    // The new piece is added after the pieces it touches. When it merges with one of them, the
    // older entry survives and the new piece is the one deleted.
    Add(piece);
    MergeAll();
    // Merging comes before splitting, so overlapping pieces become one before the pieces ending on
    // it cut it. Dots are counted only once the pieces are final.
    SplitAll();
    UpdateDots();
    // Here pins are only marked, never unmarked.
    SetPinMarks(true);
    list_.clear();
  }

  void Detach() {
    for (int i = 0; i < board_.Count(); ++i) {
      auto* s = dynamic_cast<TSegment*>(board_.Object(i));
      // Only pieces that move with the selection are detached. Each one gathers its stationary
      // neighbours and drops its own dots, and a moving stub's pin loses its mark.
      if (!s || !Moves(*s)) continue;
      CollectTouching(*s);
      s->DotAtP1 = s->DotAtP2 = false;
      if (s->IsStub()) PinOf(*s).Connected = false;
    }
    // Dots are recounted on the stationary pieces alone, before merging, so a merged piece takes
    // over ends whose dots are already right. For example, the halves of a bar split by a moving
    // stem have two ends left at the joint, lose their dots there and then rejoin.
    UpdateDots();
    MergeAll();
    // Only stationary stubs are in the list; a stub with a single end at its P1 loses its mark.
    SetPinMarks(false);
    list_.clear();
  }

  void TidySelected() {
    std::vector<TSegment*> moved;
    for (int i = 0; i < board_.Count(); ++i)
      if (auto* s = dynamic_cast<TSegment*>(board_.Object(i)); s && Moves(*s)) moved.push_back(s);
    for (TSegment* s : moved) {
      CollectTouching(*s);
      Add(s);
    }
    // Pairs of two moved pieces are skipped when merging and splitting, so moved pieces are only
    // joined to stationary ones and only cut by them.
    MergeAll();
    SplitAll();
    UpdateDots();
    SetPinMarks(true);
    list_.clear();
  }

  // Detaches the wires and deletes the selection one object after the other.
  void DeleteSelected() {
    Detach();
    // The doomed objects are collected first, because deleting changes the indices this loop
    // walks.
    std::vector<TBauteil*> doomed;
    for (int i = 0; i < board_.Count(); ++i)
      if (board_.Object(i)->Selected && !IsStub(*board_.Object(i))) doomed.push_back(board_.Object(i));
    for (TBauteil* o : doomed) {
      board_.DeletingMacroPin = o->IsMacroPin;
      board_.DeleteObject(o);
    }
    board_.DeletingMacroPin = false;
  }

  // A piece moves with the selection when it is selected and is either free or a stub whose
  // component is also selected. A selected stub of an unselected component stays put.
  static bool Moves(const TSegment& s) { return s.Selected && (!s.Owner || s.Owner->Selected); }
  static bool IsStub(const TBauteil& o) {
    const auto* s = dynamic_cast<const TSegment*>(&o);
    return s && s->IsStub();
  }

private:
  static bool HasEnd(const TSegment& s, TPoint p) { return s.P1 == p || s.P2 == p; }
  static TPinRec& PinOf(const TSegment& stub) {
    // Picks Inputs or Outputs by the stub's side and indexes that list by PinIndex; the stub must
    // have an Owner.
    return (stub.IsInputStub ? stub.Owner->Inputs : stub.Owner->Outputs)[stub.PinIndex];
  }
  void Add(TSegment* s) {
    // Keeps the list free of duplicates, since one piece can touch several of the pieces being
    // collected.
    if (std::find(list_.begin(), list_.end(), s) == list_.end()) list_.push_back(s);
  }
  void CollectTouching(const TSegment& a) {
    for (int i = 0; i < board_.Count(); ++i) {
      auto* b = dynamic_cast<TSegment*>(board_.Object(i));
      // The piece itself and all moving pieces are skipped, so the neighbours collected are
      // stationary only.
      if (!b || b == &a || Moves(*b)) continue;
      // Touching means sharing an end or having an end on the other piece, checked in both
      // directions.
      if (HasEnd(*b, a.P1) || HasEnd(*b, a.P2) || a.ContainsPoint(b->P1) || a.ContainsPoint(b->P2) ||
          b->ContainsPoint(a.P1) || b->ContainsPoint(a.P2))
        Add(b);
    }
  }
  int EndCount(TPoint p) const {
    // Counts ends among the list only, not over the whole board, so junction counts cover just the
    // pieces gathered for this edit.
    return int(std::count_if(list_.begin(), list_.end(), [p](const TSegment* s) { return HasEnd(*s, p); }));
  }
  bool CanMerge(const TSegment& a, const TSegment& b) const {
    // Only pieces of the same orientation can merge, and a stub never merges.
    if (a.IsVertical() != b.IsVertical() || a.IsStub() || b.IsStub()) return false;
    // Each entry pairs a condition with the point whose end count decides it. For 0,0-100,0 and
    // 50,0-150,0, b's P1 at 50,0 lies on a with one end there, so the two merge. Three ends at a
    // shared point, as with a branch, block the merge.
    const std::pair<bool, TPoint> joints[] = {{a.P1 == b.P2, a.P1},          {a.P2 == b.P1, a.P2},
                                              {a.P1 == b.P1, a.P1},          {a.P2 == b.P2, a.P2},
                                              {a.ContainsPoint(b.P1), b.P1}, {a.ContainsPoint(b.P2), b.P2},
                                              {b.ContainsPoint(a.P1), a.P1}, {b.ContainsPoint(a.P2), a.P2}};
    return std::any_of(std::begin(joints), std::end(joints),
                       [this](const auto& j) { return j.first && EndCount(j.second) < 3; });
  }
  void MergeAll() {
    for (bool again = true; again;) {
      again = false;
      // After each merge the scan starts again from the first pair. This is slow, but it fixes
      // that the earlier entry a survives and b is deleted.
      for (size_t i = 0; i + 1 < list_.size() && !again; ++i)
        for (size_t j = i + 1; j < list_.size() && !again; ++j) {
          TSegment& a = *list_[i];
          TSegment& b = *list_[j];
          if ((Moves(a) && Moves(b)) || !CanMerge(a, b)) continue;
          // b leaves the list before it is deleted from the board, so the list never points at a
          // removed piece.
          list_.erase(list_.begin() + j);
          const bool vertical = a.IsVertical();
          auto before = [vertical](TPoint p, TPoint q) { return vertical ? p.y < q.y : p.x < q.x; };
          // a takes over b's end, together with that end's dot, wherever b reaches further along
          // the axis. For 0,0-100,0 and 50,0-150,0 only P2 changes, giving 0,0-150,0 with b's dot
          // flag at 150,0.
          if (before(b.P1, a.P1)) {
            a.P1 = b.P1;
            a.DotAtP1 = b.DotAtP1;
          }
          if (before(a.P2, b.P2)) {
            a.P2 = b.P2;
            a.DotAtP2 = b.DotAtP2;
          }
          board_.DeleteObject(&b);
          again = true;
        }
    }
  }
  void SplitAt(TSegment& s, TPoint p) {
    // s keeps its start and is cut at p along its axis; the rest from p to the old end takes the
    // far dot and the selection. Splitting 0,100-200,100 at 100,100 leaves 0,100-100,100 and adds
    // 100,100-200,100, which carries the old dot at 200,100. The dot at p is settled later by
    // UpdateDots.
    const TPoint end = s.P2;
    if (s.IsVertical())
      s.P2.y = p.y;
    else
      s.P2.x = p.x;
    TSegment* rest = board_.AddSegment(p, end);
    rest->DotAtP2 = s.DotAtP2;
    rest->Selected = s.Selected;
    // The new piece joins the list, so later passes can cut it again and count its ends.
    list_.push_back(rest);
  }
  void SplitAll() {
    for (bool again = true; again;) {
      again = false;
      for (size_t i = 0; i + 1 < list_.size() && !again; ++i)
        for (size_t j = i + 1; j < list_.size() && !again; ++j) {
          TSegment* a = list_[i];
          TSegment* b = list_[j];
          if (Moves(*a) && Moves(*b)) continue;
          auto split = [&](TSegment& s, TPoint p) {
            if (!s.ContainsPoint(p)) return;
            SplitAt(s, p);
            again = true;
          };
          // a is cut at each end of b, then b at each end of a. Any cut restarts the scan, so the
          // new pieces are tested against every other piece.
          split(*a, b->P1);
          split(*a, b->P2);
          for (const TPoint end : {a->P1, a->P2})
            split(*b, end);
        }
    }
  }
  void UpdateDots() {
    for (TSegment* s : list_) {
      for (auto [dot, p] : {std::pair{&s->DotAtP1, s->P1}, std::pair{&s->DotAtP2, s->P2}}) {
        // More than two ends at a point make a junction and set the dot. Exactly two make a plain
        // joint and clear it. A single end keeps whatever dot it had, which is why a loose dot
        // survives TidyWires.
        const int n = EndCount(p);
        if (n > 2) *dot = true;
        if (n == 2) *dot = false;
      }
    }
  }
  void SetPinMarks(bool connect) {
    for (TSegment* s : list_) {
      if (!s->IsStub()) continue;
      // A stub counts as reached when another piece in the list also ends at its P1. With connect
      // set, only reached stubs get marked; otherwise only unreached ones get unmarked. All others
      // keep their marks.
      const bool reached = EndCount(s->P1) > 1;
      if (reached == connect) PinOf(*s).Connected = connect;
    }
  }

  TPlatine& board_;
  // A reference to the board's TidyList, not a copy.
  std::vector<TSegment*>& list_;
};

// Everything tidying may change, object by object in list order.
std::string Dump(const TPlatine& board) {
  std::string text;
  for (int i = 0; i < board.Count(); ++i) {
    const TBauteil* o = board.Object(i);
    text += o->ClassName();
    text += o->Selected ? " sel" : "";
    if (const auto* s = dynamic_cast<const TSegment*>(o)) {
      text += (s->DotAtP1 ? " *" : " ") + std::to_string(s->P1.x) + "," + std::to_string(s->P1.y) + "-" +
              std::to_string(s->P2.x) + "," + std::to_string(s->P2.y) + (s->DotAtP2 ? "*" : "");
      if (s->IsStub())
        text += " stub of " + std::to_string(board.IndexOf(s->Owner)) + (s->IsInputStub ? " in " : " out ") +
                std::to_string(s->PinIndex);
    }
    if (const auto* c = dynamic_cast<const TIOBauteil*>(o)) {
      text += " at " + std::to_string(c->X) + "," + std::to_string(c->Y) + " #" +
              std::to_string(c->ComponentNumber);
      for (const auto* pins : {&c->Inputs, &c->Outputs})
        for (const TPinRec& pin : *pins)
          text += pin.Connected ? " c" : " o";
    }
    text += "\n";
  }
  return text;
}

// A board of a few gates and probes and pieces drawn at random on a small
// grid, so that they overlap, meet end to end, end on each other and on pin
// tips; some are slanted or of no length, as only a file can hold them.
void BuildRandomBoard(TPlatine& board, std::mt19937& rng) {
  // on(n) gives one of n grid values 20 apart starting at 0. on(25) ranges from 0 to 480, and
  // on(15) from 0 to 280, so components sit between 100 and 380.
  auto on = [&rng](int steps) { return int32_t(rng() % steps) * 20; };
  std::vector<TIOBauteil*> components;
  for (int k = 0; k < 5; ++k) {
    if (rng() % 2)
      components.push_back(&Place<TTestNot>(board, 100 + on(15), 100 + on(15)));
    else
      components.push_back(&Place<TTestProbe>(board, 100 + on(15), 100 + on(15), 2));
  }
  for (int k = 0; k < 50; ++k) {
    TPoint a{on(25), on(25)};
    if (rng() % 3 == 0) {
      const TIOBauteil& c = *components[rng() % components.size()];
      // Half the time, and only if the component has outputs, the first output is used; otherwise
      // a random input.
      const TPinRec& pin = rng() % 2 && c.OutputCount ? c.Outputs[0] : c.Inputs[rng() % c.InputCount];
      a = Tip(pin);
    }
    // The second end moves along one axis from the first. One piece in twenty instead gets a fully
    // random end, which may be slanted or equal to the first.
    TPoint b = a;
    if (rng() % 2)
      b.x = on(25);
    else
      b.y = on(25);
    if (rng() % 20 == 0) b = {on(25), on(25)};
    // About one piece in seven starts with a dot at P1, whether or not one belongs there.
    board.AddSegment(a, b)->DotAtP1 = rng() % 7 == 0;
  }
  board.DeselectAll();
  // Half the boards are tidied and the rest are left as drawn, so edits also start from untidy
  // pieces.
  if (rng() % 2) board.TidyWires();
}

// Selects each component and piece with the given chance, as clicks would.
void SelectAtRandom(TPlatine& board, std::mt19937& rng, unsigned percent) {
  // Clearing the selection first makes the result depend only on the generator. The generator is
  // drawn once per non-stub object, so boards with the same objects get the same selection from
  // one seed.
  board.SelectAll(false);
  for (int i = 0; i < board.Count(); ++i)
    if (!TRuleTidy::IsStub(*board.Object(i)) && rng() % 100 < percent)
      board.SelectObject(*board.Object(i), true);
}

void MoveSelected(TPlatine& board, TPoint by) {
  for (int i = 0; i < board.Count(); ++i) {
    TBauteil& o = *board.Object(i);
    const auto* s = dynamic_cast<const TSegment*>(&o);
    // A selected stub moves only with its selected component, matching TRuleTidy::Moves.
    // MoveSelection above moves every selected object.
    if (o.Selected && (!s || !s->IsStub() || s->Owner->Selected)) o.MoveBy(by);
  }
}

// Two boards made alike from one seed go through the same edits, one tidied by
// the board, the other by the rules as written, and must stay alike.
TEST_F(WireTidy, SelectionTidyingGivesWhatThePairByPairRulesGive) {
  for (uint32_t seed = 1; seed <= 120; ++seed) {
    std::mt19937 build(seed);
    TPlatine board, rules;
    BuildRandomBoard(board, build);
    // Reseeding replays the same draws, so both boards get the same objects.
    build.seed(seed);
    BuildRandomBoard(rules, build);
    ASSERT_EQ(Dump(board), Dump(rules)) << "seed " << seed;
    TRuleTidy reference(rules);
    // The edits use their own generator, so the draws spent on building the boards do not shift
    // them.
    std::mt19937 edits(seed * 7919);
    for (int step = 0; step < 6; ++step) {
      // Kinds 0 and 1 are moves, 2 is a drawn wire and 3 is a delete. percent ranges from 10 to
      // 69.
      const unsigned kind = edits() % 4;
      const unsigned percent = 10 + edits() % 60;
      const uint32_t choice = edits();
      // Both selections come from one generator, reseeded with the same choice for each board.
      std::mt19937 pick(choice);
      SelectAtRandom(board, pick, percent);
      pick.seed(choice);
      SelectAtRandom(rules, pick, percent);
      std::string edit;
      if (kind <= 1) {
        // Each offset lies between -80 and 80 in steps of 20.
        const TPoint by{int32_t(edits() % 9) * 20 - 80, int32_t(edits() % 9) * 20 - 80};
        edit = "move by " + std::to_string(by.x) + "," + std::to_string(by.y);
        board.DetachSelectedWires();
        reference.Detach();
        // The detach step is compared on its own, before anything moves.
        ASSERT_EQ(Dump(board), Dump(rules)) << "seed " << seed << ", step " << step << ": detach";
        MoveSelected(board, by);
        MoveSelected(rules, by);
        board.TidySelectedWires();
        reference.TidySelected();
      } else if (kind == 2) {
        const TPoint from{int32_t(edits() % 25) * 20, int32_t(edits() % 25) * 20};
        // Snapping makes the wire axis-parallel. It may still have no length, and AddWire then
        // adds nothing.
        const TPoint to = TPlatine::AxisSnap(from, {int32_t(edits() % 25) * 20, int32_t(edits() % 25) * 20});
        edit = "wire";
        board.AddWire(from, to);
        reference.AddWire(from, to);
      } else {
        edit = "delete";
        board.DeleteSelected();
        reference.DeleteSelected();
      }
      ASSERT_EQ(Dump(board), Dump(rules)) << "seed " << seed << ", step " << step << ": " << edit;
      ASSERT_TRUE(board.TidyList.empty());
    }
  }
}

// Rows of cells, each an inverter feeding a probe and, through a fork, the
// next cell's probe: every wire ends on a pin or on another wire.
void BuildRows(TPlatine& board, int rows, int columns) {
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      // Cells are 600 apart across and 400 apart down.
      auto& gate = Place<TTestNot>(board, 200 + c * 600, 200 + r * 400);
      auto& probe = Place<TTestProbe>(board, 500 + c * 600, 200 + r * 400, 2);
      const TPoint out = Tip(gate.Outputs[0]), in0 = Tip(probe.Inputs[0]), in1 = Tip(probe.Inputs[1]);
      const int32_t fork = out.x + 60;
      board.AddSegment(out, {fork, out.y});
      // The fork's vertical piece, 60 right of the output tip, spans from the output's height to
      // both probe inputs.
      board.AddSegment({fork, std::min(in0.y, out.y)}, {fork, std::max(in1.y, out.y)});
      board.AddSegment({fork, in0.y}, in0);
      board.AddSegment({fork, in1.y}, in1);
      // From the second column on, a horizontal wire 100 below the output tip reaches back one
      // column pitch of 600.
      if (c > 0) board.AddSegment({out.x - 600, out.y + 100}, {out.x, out.y + 100});
    }
  board.DeselectAll();
  // Tidying at the end starts both boards from the same tidy state.
  board.TidyWires();
}

// Large selections of a board in rows, moved onto other wires and back, and a
// copy pasted on top of its original and dropped elsewhere, tidied by the
// board and by the rules as written.
TEST_F(WireTidy, LargeSelectionsGiveWhatThePairByPairRulesGive) {
  struct Case {
    const char* name;
    std::function<bool(int index, const TBauteil&)> selected;
    TPoint by;
  };
  const Case cases[] = {
      {"every other object", [](int i, const TBauteil&) { return i % 2 == 0; }, {0, 100}},
      {"the upper half", [](int, const TBauteil& o) { return o.GetBounds().Top < 1000; }, {300, 200}},
      {"the components alone", [](int, const TBauteil& o) { return o.IsComponent; }, {-60, 0}},
      {"everything", [](int, const TBauteil&) { return true; }, {40, 40}},
  };
  for (const Case& c : cases) {
    TPlatine board, rules;
    for (TPlatine* b : {&board, &rules}) {
      // Five rows of six cells; both boards are built and selected the same way, and stubs are
      // never selected directly.
      BuildRows(*b, 5, 6);
      for (int i = 0; i < b->Count(); ++i)
        if (!TRuleTidy::IsStub(*b->Object(i)) && c.selected(i, *b->Object(i)))
          b->SelectObject(*b->Object(i), true);
    }
    TRuleTidy reference(rules);
    // The selection moves, moves back, then moves with its offsets swapped: {300,200} is followed
    // by {-300,-200} and then {200,300}.
    for (const TPoint by : {c.by, TPoint{-c.by.x, -c.by.y}, TPoint{c.by.y, c.by.x}}) {
      board.DetachSelectedWires();
      reference.Detach();
      MoveSelected(board, by);
      MoveSelected(rules, by);
      board.TidySelectedWires();
      reference.TidySelected();
      ASSERT_EQ(Dump(board), Dump(rules)) << c.name << ", moved by " << by.x << "," << by.y;
    }
    TMemoryStream copy;
    board.CopySelection(copy);
    // Both boards paste from the same stream the board's selection was copied into.
    board.PasteFromStream(copy, 3);
    rules.PasteFromStream(copy, 3);
    // The offsets add up: first the copy lies on its original, then 20 to the right, then also
    // 2000 lower. Each step is detached and moved, then compared without tidying.
    for (const TPoint by : {TPoint{0, 0}, TPoint{20, 0}, TPoint{0, 2000}}) {
      board.DetachSelectedWires();
      reference.Detach();
      MoveSelected(board, by);
      MoveSelected(rules, by);
      ASSERT_EQ(Dump(board), Dump(rules)) << c.name << ", copy moved by " << by.x << "," << by.y;
    }
    // Only the final drop is tidied.
    board.TidySelectedWires();
    reference.TidySelected();
    ASSERT_EQ(Dump(board), Dump(rules)) << c.name << ", copy dropped";
  }
}

} // namespace
