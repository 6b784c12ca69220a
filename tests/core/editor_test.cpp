// The board editor's edits on the model: grid, selection, dragging within the
// board, list order, copy and paste with pin stubs, pin inversion, wires, and
// undo across all of them.
#include "circuit_fixture.h"

#include "core/globals.h"
#include "core/text.h"
#include "platform/stream.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// Gives each test a fresh empty board; the helpers below walk its object list, which holds
// components, texts and wire pieces together with the stub segments owned by component pins.
class EditorTest : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureApplication();
    RegisterTestClasses();
    BoardModified = true;
  }
  // Drops any label dialog callback a test installed, since such a callback captures that test's
  // locals by reference and would outlive them.
  void TearDown() override { SetEditLabelDialog(nullptr); }

  // Every object except pin stubs, in list order, so order checks see only what a test placed or
  // pasted.
  std::vector<TBauteil*> NonStubs() const {
    std::vector<TBauteil*> list;
    for (const auto& o : board.Objects)
      if (auto* s = dynamic_cast<TSegment*>(o.get()); !s || !s->IsStub()) list.push_back(o.get());
    return list;
  }
  // Only real wire pieces, never pin stubs, so wire counts ignore the stubs each component brings.
  std::vector<TSegment*> Wires() const {
    std::vector<TSegment*> list;
    for (const auto& o : board.Objects)
      if (auto* s = dynamic_cast<TSegment*>(o.get()); s && !s->IsStub()) list.push_back(s);
    return list;
  }
  // Serialises the board to bytes; the undo test compares these to tell whether two board states
  // are equal.
  QByteArray Save() {
    TMemoryStream stream;
    TWriter writer(stream);
    board.SaveToStream(writer, false);
    return stream.Data();
  }

  TPlatine board;
};

// With the 20-unit grid these cases imply, 30 and 50 are 1.5 and 2.5 steps and both go to 2 steps
// (40); -10 is -0.5 steps and goes to 0, -30 goes to -40, 19999 rounds up to 20000 and 9 down to
// 0.
TEST_F(EditorTest, SnapToGridRoundsHalfToEven) {
  const std::pair<TPoint, TPoint> cases[] = {
      {{30, 50}, {40, 40}}, {{10, 70}, {0, 80}}, {{-10, -30}, {0, -40}}, {{19999, 9}, {20000, 0}}};
  for (auto [in, out] : cases)
    EXPECT_EQ(TPlatine::SnapToGrid(in), out) << in.x << "," << in.y;
}

TEST_F(EditorTest, BringToFrontKeepsOrderAndSendToBackReversesIt) {
  TBauteil* a = &Place<TTestNot>(board, 300, 300);
  TBauteil* b = &Place<TTestSource>(board, 900, 300);
  TBauteil* c = &Place<TTestNot>(board, 1500, 300);
  TBauteil* d = &Place<TTestProbe>(board, 2100, 300);
  struct Case {
    void (TPlatine::*edit)();
    std::vector<TBauteil*> after;
  };
  // BringToFront moves the selected B and D to the end in their own order; SendToBack puts them
  // first in reverse order, D before B.
  for (const Case& k :
       {Case{&TPlatine::BringToFront, {a, c, b, d}}, Case{&TPlatine::SendToBack, {d, b, a, c}}}) {
    // Back to [A, B, C, D] with B and D selected.
    board.SelectAll(true);
    board.SelectAll(false);
    // Rotating each component to the end, in this order, leaves a, b, c, d last in that order,
    // behind all the stubs.
    for (TBauteil* o : {a, b, c, d}) {
      auto it =
          std::find_if(board.Objects.begin(), board.Objects.end(), [o](auto& p) { return p.get() == o; });
      std::rotate(it, it + 1, board.Objects.end());
    }
    board.SelectObject(*b, true);
    board.SelectObject(*d, true);
    (board.*k.edit)();
    EXPECT_EQ(NonStubs(), k.after);
    EXPECT_EQ(StubProblem(board), QString());
  }
}

// Reading numbers each class in list order, so a reorder keeps each class in
// number order: a component sent back takes those numbered below it along, one
// brought forward those numbered above it.
TEST_F(EditorTest, AReorderKeepsTheComponentsOfAClassInNumberOrder) {
  auto& n1 = Place<TTestNot>(board, 300, 300);
  auto& probe = Place<TTestProbe>(board, 900, 300);
  auto& n2 = Place<TTestNot>(board, 1500, 300);
  auto& n3 = Place<TTestNot>(board, 2100, 300);
  struct Case {
    const char* name;
    void (TPlatine::*edit)();
    std::vector<TBauteil*> selected;
    std::vector<TBauteil*> after;
  };
  // For "n2 to back", putting n2 first alone would put it before n1, so n1 goes along and n2 lands
  // right after it: [n1, n2, probe, n3]; the probe, of another class, stays where it is.
  const Case cases[] = {
      {"n2 to back", &TPlatine::SendToBack, {&n2}, {&n1, &n2, &probe, &n3}},
      {"n2 to front", &TPlatine::BringToFront, {&n2}, {&n1, &probe, &n2, &n3}},
      {"n1 to front", &TPlatine::BringToFront, {&n1}, {&probe, &n1, &n2, &n3}},
      {"probe to back", &TPlatine::SendToBack, {&probe}, {&probe, &n1, &n2, &n3}},
      {"n3 and n1 to back", &TPlatine::SendToBack, {&n1, &n3}, {&n1, &n2, &n3, &probe}},
      {"probe and n2 to front", &TPlatine::BringToFront, {&probe, &n2}, {&n1, &probe, &n2, &n3}},
  };
  for (const Case& c : cases) {
    // Back to [n1, probe, n2, n3].
    board.SelectAll(false);
    for (TBauteil* o : {static_cast<TBauteil*>(&n1), static_cast<TBauteil*>(&probe),
                        static_cast<TBauteil*>(&n2), static_cast<TBauteil*>(&n3)}) {
      auto it =
          std::find_if(board.Objects.begin(), board.Objects.end(), [o](auto& p) { return p.get() == o; });
      std::rotate(it, it + 1, board.Objects.end());
    }
    for (TBauteil* o : c.selected)
      board.SelectObject(*o, true);
    (board.*c.edit)();
    EXPECT_EQ(NonStubs(), c.after) << c.name;
    // Component numbers must stay 1, 2, 3 whatever the list order becomes.
    EXPECT_EQ(std::vector<int32_t>({n1.ComponentNumber, n2.ComponentNumber, n3.ComponentNumber}),
              std::vector<int32_t>({1, 2, 3}))
        << c.name;
    EXPECT_EQ(StubProblem(board), QString()) << c.name;
  }
}

TEST_F(EditorTest, DraggingStopsAtTheBoardsEdges) {
  auto& gate = Place<TTestNot>(board, 1000, 1000);
  board.SelectAll(false);
  board.SelectObject(gate, true);
  struct Case {
    TPoint delta;
    const char* name;
  };
  // The cases run one after another on the same gate, so each starts where the last one stopped.
  for (Case c : {Case{{-50000, -50000}, "top left"}, Case{{50000, 50000}, "bottom right"},
                 Case{{-3000, 40000}, "bottom left"}}) {
    board.DragMove(c.delta);
    const TRect r = gate.GetBounds();
    EXPECT_GE(r.Left, 0) << c.name;
    EXPECT_GE(r.Top, 0) << c.name;
    EXPECT_LE(r.Right, TPlatine::BoardWidth) << c.name;
    EXPECT_LE(r.Bottom, TPlatine::BoardHeight) << c.name;
    // As close as whole grid steps allow.
    const int32_t g = TPlatine::GridSpacing;
    EXPECT_TRUE(r.Left < g || r.Top < g || r.Right > TPlatine::BoardWidth - g ||
                r.Bottom > TPlatine::BoardHeight - g)
        << c.name;
    EXPECT_EQ(StubProblem(board), QString()) << c.name;
  }
  // Moves come in whole grid steps.
  const int32_t x = gate.X;
  // DragMove returns the shift it applied: 29 units become one 20-unit step, and 9 units no step
  // at all.
  EXPECT_EQ(board.DragMove({29, 0}).x, 20);
  EXPECT_EQ(gate.X, x + 20);
  EXPECT_EQ(board.DragMove({9, 0}).x, 0);
}

TEST_F(EditorTest, CopyWritesTheSelectionAndPasteRecreatesTheStubs) {
  auto& a = Place<TTestNot>(board, 300, 300);
  auto& b = Place<TTestNot>(board, 1500, 300);
  // One wire joins a's output tip to b's input tip, so the selection holds three objects besides
  // the stubs.
  board.AddWire(Tip(a.Outputs[0]), Tip(b.Inputs[0]));
  board.SelectAll(true);
  TMemoryStream copy;
  board.CopySelection(copy);
  // The copy stream is left rewound, and its first integer is the count of copied objects: two
  // gates and one wire, stubs not counted.
  EXPECT_EQ(copy.Position(), 0);
  TReader reader(copy);
  EXPECT_EQ(reader.ReadInteger(), 3);

  // Paste leaves the stream rewound again and adds three objects after the originals, each pasted
  // gate with stubs of its own.
  ASSERT_TRUE(board.PasteFromStream(copy, 3));
  EXPECT_EQ(copy.Position(), 0);
  EXPECT_EQ(NonStubs().size(), 6u);
  EXPECT_EQ(StubProblem(board), QString());
  // Only the pasted objects are selected, and they move as one.
  const std::vector<TBauteil*> all = NonStubs();
  for (size_t i = 0; i < all.size(); ++i)
    EXPECT_EQ(all[i]->Selected, i >= 3) << i;
  const auto* a2 = static_cast<TTestNot*>(all[3]);
  const auto* b2 = static_cast<TTestNot*>(all[4]);
  // Moving the pasted group keeps the pasted wire on the pasted pins, so copies and originals all
  // stay marked connected and the board holds two wires.
  board.DragMove({400, 2000});
  board.EndDrag(true);
  EXPECT_EQ(a2->X, a.X + 400);
  EXPECT_EQ(b2->Y, b.Y + 2000);
  EXPECT_EQ(StubProblem(board), QString());
  EXPECT_TRUE(a2->Outputs[0].Connected && b2->Inputs[0].Connected);
  EXPECT_TRUE(a.Outputs[0].Connected && b.Inputs[0].Connected);
  EXPECT_EQ(Wires().size(), 2u);

  // A two-byte stream is rejected: paste returns false.
  TMemoryStream tooShort(QByteArray("\x02\x00", 2));
  EXPECT_FALSE(board.PasteFromStream(tooShort, 3));
}

TEST_F(EditorTest, PinStubsAreNeverSelectedOrDeletedWithoutTheirComponent) {
  auto& a = Place<TTestNot>(board, 300, 300);
  auto& b = Place<TTestNot>(board, 1500, 300);
  board.SelectAll(true);
  // A Shift click takes a component out of the selection, with its stubs.
  QImage device(1, 1, QImage::Format_RGB32);
  QPainter painter(&device);
  TCanvas canvas(painter);
  const QPoint onA((a.Body.Left + a.Body.Right) / 2, (a.Body.Top + a.Body.Bottom) / 2);
  EXPECT_EQ(board.SelectAt(onA, canvas, true), TPlatine::THit::Toggled);
  EXPECT_FALSE(a.Selected);
  EXPECT_FALSE(a.Inputs[0].Stub->Selected || a.Outputs[0].Stub->Selected);
  board.DeleteSelected();
  // Only b was still selected, so b goes and a stays.
  EXPECT_EQ(board.IndexOf(&b), -1);
  EXPECT_EQ(StubProblem(board), QString());
  // Even a stub selected by hand stays with its component.
  a.Inputs[0].Stub->Selected = true;
  EXPECT_FALSE(board.HasSelection());
  board.DeleteSelected();
  // What remains is a and its two stubs.
  EXPECT_EQ(board.Count(), 3);
  EXPECT_EQ(StubProblem(board), QString());
}

TEST_F(EditorTest, PinRootTogglesInversionAndPinTipIsFound) {
  auto& gate = Place<TTestNot>(board, 600, 600);
  // The root is where the input stub meets the body's left edge.
  const TPoint root{gate.Body.Left, gate.Inputs[0].Y};
  EXPECT_EQ(board.PinEndAt(Tip(gate.Inputs[0])), gate.Inputs[0].Stub);
  EXPECT_EQ(board.PinStubAt(root), gate.Inputs[0].Stub);
  EXPECT_TRUE(board.ToggleInversionAt(root));
  EXPECT_TRUE(gate.InputInverted[0]);
  // A point 10 left of and 9 below the root still counts as the root; a point 10 inside the body
  // does not, nor does one far from any pin.
  EXPECT_TRUE(board.ToggleInversionAt({root.x - 10, root.y + 9}));
  EXPECT_FALSE(gate.InputInverted[0]);
  EXPECT_FALSE(board.ToggleInversionAt({root.x + 10, root.y}));
  EXPECT_FALSE(board.ToggleInversionAt({3000, 3000}));
}

TEST_F(EditorTest, AWireIsAPolylineOfAxisParallelPiecesOnTheGrid) {
  auto& a = Place<TTestNot>(board, 300, 300);
  auto& b = Place<TTestNot>(board, 1500, 900);
  const TPoint from = Tip(a.Outputs[0]), to = Tip(b.Inputs[0]);
  // A press near the output tip starts the wire on the tip itself.
  EXPECT_TRUE(board.DrawWire({from.x + 7, from.y - 8}, true));
  EXPECT_TRUE(board.Dragging);
  EXPECT_EQ(board.Anchor, from);
  // The loose end snaps to the grid and keeps the piece axis-parallel: with the pointer only 40
  // below the start line and far to the right, the piece stays horizontal at from.y.
  board.MoveWireEnd({to.x + 3, from.y + 40});
  EXPECT_EQ(board.DragEnd, (TPoint{to.x, from.y}));
  // The first click fixes the corner, the second ends on b's input tip, and the right click
  // finishes the wire and clears the temporary line.
  EXPECT_TRUE(board.DrawWire({to.x + 3, from.y + 40}, true));
  EXPECT_TRUE(board.DrawWire({to.x - 2, to.y + 5}, true));
  EXPECT_TRUE(board.DrawWire({}, false));
  EXPECT_FALSE(board.Dragging);
  EXPECT_EQ(board.TempLine, nullptr);
  EXPECT_EQ(Wires().size(), 2u);
  EXPECT_TRUE(a.Outputs[0].Connected && b.Inputs[0].Connected);
  // A right click without a wire in progress leaves wire mode.
  EXPECT_FALSE(board.DrawWire({}, false));
}

TEST_F(EditorTest, EditingThroughThePropertiesCommandTidiesTheSelectedWires) {
  int edits = 0;
  // The callback counts its calls and accepts each edit.
  SetEditLabelDialog([&](QString&, TFont&) { return ++edits, true; });
  TText& label = board.PlaceText({1000, 1000}, TFont());
  EXPECT_EQ(edits, 1);
  EXPECT_EQ(label.X, 1000);
  board.AddWire({0, 400}, {800, 400});
  board.AddSegment({400, 400}, {400, 800})->Selected = true; // ends on the wire, not yet tidied
  board.SelectObject(label, true);
  // EditSelected opens the label dialog once for the selected text.
  board.EditSelected();
  EXPECT_EQ(edits, 2);
  EXPECT_EQ(Wires().size(), 3u); // the wire was split where the selected piece ends on it
}

TEST_F(EditorTest, MirroringRebuildsTheStubsOnTheOtherSide) {
  auto& gate = Place<TTestNot>(board, 600, 600);
  auto& other = Place<TTestNot>(board, 2000, 600);
  board.AddWire(Tip(gate.Outputs[0]), Tip(other.Inputs[0]));
  board.SelectAll(false);
  board.SelectObject(gate, true);
  const TPoint before = Tip(gate.Inputs[0]);
  board.MirrorSelected();
  EXPECT_TRUE(gate.Mirrored);
  EXPECT_NE(Tip(gate.Inputs[0]), before);
  EXPECT_EQ(StubProblem(board), QString());
  // Mirroring moves the output tip off the wire's end, so the output is no longer marked
  // connected.
  EXPECT_FALSE(gate.Outputs[0].Connected);
}

// Every edit leaves a state that undo brings back, with its stubs and connection
// marks, and redo walks forward again.
TEST_F(EditorTest, UndoAndRedoRestoreEveryStateOfAnEditSession) {
  auto& a = Place<TTestNot>(board, 300, 300);
  Place<TTestNot>(board, 1500, 900);
  board.SelectAll(false);
  // states[k] holds the board as saved after the k-th edit; states[0] is the start.
  std::vector<QByteArray> states{Save()};
  TMemoryStream copy;
  TMakro* macro = nullptr;
  auto selectFirst = [&] {
    board.SelectAll(false);
    // NonStubs().front() is a here, so the drag and the mirror that follows act on a.
    board.SelectObject(*NonStubs().front(), true);
  };
  const std::function<void()> edits[] = {
      [&] {
        // Placing through the fixture bypasses the editor commands, so BeforeChange is called
        // first to record the state undo returns to.
        board.BeforeChange();
        macro = &PlaceMacro(board, 6000, 1000, 2);
        board.DeselectAll();
        BoardModified = true;
      },
      [&] {
        board.BeforeChange();
        // The gate goes into the macro's inner board, yet the outer board's saved bytes must
        // change, so the inner board is saved with it.
        Place<TTestNot>(*macro->InnerBoard, 800, 300);
        BoardModified = true;
      },
      [&] {
        selectFirst();
        board.DragMove({200, 400});
        board.EndDrag(true);
      },
      [&] { board.MirrorSelected(); },
      [&] {
        board.DrawWire(Tip(a.Outputs[0]), true);
        board.DrawWire({3000, Tip(a.Outputs[0]).y}, true);
        board.DrawWire({}, false);
      },
      [&] {
        board.SelectAll(true);
        board.CopySelection(copy);
        board.PasteFromStream(copy, 3);
        board.DragMove({0, 3000});
        board.EndDrag(true);
      },
      [&] { board.SendToBack(); },
      [&] {
        // a is mirrored by now, so its input stub meets the body on the right.
        board.ToggleInversionAt({a.Body.Right, a.Inputs[0].Y});
      },
      [&] {
        board.PlaceText({4000, 4000}, TFont());
      },
      [&] {
        selectFirst();
        board.BringToFront();
      },
      [&] {
        selectFirst();
        board.BeforeChange();
        board.DeleteSelected();
      },
      [&] {
        board.SelectAll(true);
        board.BeforeChange();
        board.DeleteSelected();
      },
  };
  for (const auto& edit : edits) {
    edit();
    states.push_back(Save());
    // Each edit must change the saved board, so every undo step is a distinct state.
    ASSERT_NE(states.back(), states[states.size() - 2]) << states.size();
  }
  // Undo walks from the next-to-last state back to the start, checking bytes, stubs and connection
  // marks at each step.
  for (int k = int(states.size()) - 2; k >= 0; --k) {
    ASSERT_TRUE(board.CanUndo) << k;
    board.Undo();
    EXPECT_EQ(Save(), states[k]) << "undo to " << k;
    EXPECT_EQ(StubProblem(board), QString()) << k;
    EXPECT_EQ(ConnectionMarkProblem(board), QString()) << k;
  }
  EXPECT_FALSE(board.CanUndo);
  // Redo then walks forward through the same states in order.
  for (size_t k = 1; k < states.size(); ++k) {
    ASSERT_GT(board.RedoCount, 0) << k;
    board.Redo();
    EXPECT_EQ(Save(), states[k]) << "redo to " << k;
    EXPECT_EQ(StubProblem(board), QString()) << k;
    EXPECT_EQ(ConnectionMarkProblem(board), QString()) << k;
  }
  EXPECT_EQ(board.RedoCount, 0);
  // With nothing left to redo, Redo leaves the board as it is.
  board.Redo();
  EXPECT_EQ(Save(), states.back());
}

} // namespace
