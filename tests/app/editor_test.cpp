// The board editor under the mouse: wires from pin tips, pin inversion at pin
// roots, dragging within the board, placing pasted objects, labels, the rubber
// band, double clicks, hover cursors and overlays, and the clipboard picture.
#include "app/boardview.h"

#include "core/circuit_fixture.h"
#include "core/frontlink.h"
#include "core/globals.h"
#include "core/text.h"
#include "paint_recorder.h"
#include "platform/stream.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <functional>
#include <gtest/gtest.h>

namespace {

class EditorViewTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    EnsureApplication();
    RegisterTestClasses();
    RegisterCursors();
  }
  // Fixed size, zoom and scroll make At() map board points to the same viewport pixels in every
  // test. OnModeChange counts each mode change the view reports, and tests compare that count.
  void SetUp() override {
    view.resize(600, 500);
    view.show();
    view.SetZoom(5);
    view.SetScroll(0, 0);
    view.OnModeChange = [this] { ++modeChanges; };
    BoardModified = true;
  }
  // The label dialog hook is cleared here because tests install lambdas that capture their own
  // locals, and those must not be called after the test returns.
  void TearDown() override { SetEditLabelDialog(nullptr); }

  // For a move, the changing button is NoButton but the held buttons still include the button, so
  // a move sent after a press is seen as a drag. A release holds nothing. sendEvent delivers
  // synchronously, so the view's reaction is visible when this returns.
  void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, QPointF(at), view.viewport()->mapToGlobal(QPointF(at)),
                      type == QEvent::MouseMove ? Qt::NoButton : button, held, modifiers);
    QCoreApplication::sendEvent(view.viewport(), &event);
  }
  void Click(QPoint at, Qt::MouseButton button = Qt::LeftButton,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    Mouse(QEvent::MouseButtonPress, at, button, modifiers);
    Mouse(QEvent::MouseButtonRelease, at, button, modifiers);
  }
  // Only one move is sent, so the view sees the pointer jump straight from the press point to the
  // release point.
  void Drag(QPoint from, QPoint to) {
    Mouse(QEvent::MouseButtonPress, from);
    Mouse(QEvent::MouseMove, to);
    Mouse(QEvent::MouseButtonRelease, to);
  }
  QPoint At(TPoint p) const { return view.BoardToDevice(p); }
  // The centre of the body, not of the whole bounds with pins; integer division truncates odd
  // sums.
  QPoint Centre(const TIOBauteil& c) const {
    return At({(c.Body.Left + c.Body.Right) / 2, (c.Body.Top + c.Body.Bottom) / 2});
  }
  // Counts only pieces that are not pin stubs. A wire drawn as two pieces counts 2, however many
  // stubs the components add.
  int Wires() const {
    return int(std::count_if(board.Objects.begin(), board.Objects.end(), [](const auto& o) {
      const auto* s = dynamic_cast<const TSegment*>(o.get());
      return s && !s->IsStub();
    }));
  }

  // The board is declared before the view, so it is built first and destroyed after the view that
  // holds a reference to it.
  TPlatine board;
  TPlatineView view{board};
  int modeChanges = 0;
};

// The hover hints the view sends while it lives, with component hints on.
class ShownHints {
public:
  // Each hint the view sends is recorded; an empty text is how the tests detect a hint being taken
  // away.
  ShownHints() {
    CoreHooks().ShowHint = [this](const QString& text) { texts.push_back(text); };
    ComponentHints = true;
  }
  ~ShownHints() {
    CoreHooks().ShowHint = nullptr;
    ComponentHints = were_;
  }
  QStringList texts;

private:
  // A default member initializer runs before the constructor body, so this keeps the flag's value
  // from before the constructor turns it on, and the destructor restores it.
  const bool were_ = ComponentHints;
};

TEST_F(EditorViewTest, AClickOnAPinTipStartsAWireAndEachClickAddsAPiece) {
  auto& a = Place<TTestNot>(board, 300, 300);
  auto& b = Place<TTestNot>(board, 1500, 900);
  const TPoint from = Tip(a.Outputs[0]), to = Tip(b.Inputs[0]);
  // A pixel near the right edge on the tip's row, sampled before the click, so the crosshair's
  // presence and later absence can be checked against it.
  const QPoint far(580, At(from).y());
  const QColor background = view.viewport()->grab().toImage().pixelColor(far);

  Click(At(from));
  EXPECT_EQ(view.Mode(), 2);
  EXPECT_EQ(modeChanges, 1);
  ASSERT_NE(board.TempLine, nullptr);
  EXPECT_EQ(board.Anchor, from);
  // The crosshair runs across the view while the wire is drawn.
  EXPECT_NE(view.viewport()->grab().toImage().pixelColor(far), background);
  // The preview piece keeps the anchor's row, so a pointer 30 units below it still gives an end at
  // (to.x, from.y). The next click fixes that corner, and the click on b's tip adds the second
  // piece.
  Mouse(QEvent::MouseMove, At({to.x, from.y + 30}));
  EXPECT_EQ(board.TempLine->ToPoint, (TPoint{to.x, from.y}));
  Click(At({to.x, from.y + 30}));
  Click(At(to));
  EXPECT_EQ(Wires(), 2);
  EXPECT_TRUE(a.Outputs[0].Connected && b.Inputs[0].Connected);
  // Right: the wire ends; right again: back to select mode, and the crosshair is gone.
  Click(At(to), Qt::RightButton);
  // The first right click only ends the current wire; the view stays in mode 2 and reports no
  // change until the second right click.
  EXPECT_EQ(board.TempLine, nullptr);
  EXPECT_EQ(view.Mode(), 2);
  Click(At(to), Qt::RightButton);
  EXPECT_EQ(view.Mode(), 1);
  EXPECT_EQ(modeChanges, 2);
  EXPECT_EQ(view.viewport()->grab().toImage().pixelColor(far), background);
}

TEST_F(EditorViewTest, AClickAtAPinRootTogglesItsBubbleAndSelectsTheComponent) {
  auto& gate = Place<TTestNot>(board, 600, 600);
  board.DeselectAll();
  const QPoint root = At({gate.Body.Left, gate.Inputs[0].Y});
  Click(root);
  EXPECT_TRUE(gate.InputInverted[0]);
  EXPECT_TRUE(gate.Selected);
  // A click on a root does not start a wire, so the mode stays where it was.
  EXPECT_EQ(view.Mode(), 1);
  Click(root);
  EXPECT_FALSE(gate.InputInverted[0]);
}

TEST_F(EditorViewTest, AComponentsHintGoesWhenAWireStartsAtItsPin) {
  ShownHints hints;
  auto& gate = Place<TTestNot>(board, 300, 300);
  board.DeselectAll();
  const QPoint tip = At(Tip(gate.Outputs[0]));
  Mouse(QEvent::MouseMove, Centre(gate));
  Mouse(QEvent::MouseMove, tip);
  ASSERT_FALSE(hints.texts.isEmpty());
  EXPECT_FALSE(hints.texts.back().isEmpty()) << "the pin's stub shows the component's hint";
  Mouse(QEvent::MouseButtonPress, tip);
  Mouse(QEvent::MouseButtonRelease, tip);
  EXPECT_EQ(view.Mode(), 2);
  EXPECT_TRUE(hints.texts.back().isEmpty());
}

TEST_F(EditorViewTest, AComponentsHintGoesWhenADragStartsAndStaysAwayWhileDragging) {
  ShownHints hints;
  auto& gate = Place<TTestNot>(board, 300, 300);
  board.DeselectAll();
  const QPoint from = Centre(gate);
  Mouse(QEvent::MouseMove, from);
  ASSERT_FALSE(hints.texts.isEmpty());
  ASSERT_FALSE(hints.texts.back().isEmpty()) << "hovering shows the component's hint";
  // Clearing after the hover leaves only what the press and drag send.
  hints.texts.clear();
  Mouse(QEvent::MouseButtonPress, from);
  ASSERT_TRUE(board.Dragging);
  EXPECT_EQ(hints.texts, QStringList{QString()}) << "the hint goes at the drag's start";
  for (int step = 1; step <= 3; ++step)
    Mouse(QEvent::MouseMove, from + QPoint(20 * step, 10 * step));
  Mouse(QEvent::MouseButtonRelease, from + QPoint(60, 30));
  // Every recorded text must be empty: the count of empty strings equals the total count.
  EXPECT_EQ(hints.texts.count(QString()), hints.texts.size())
      << "no hint while dragging: " << hints.texts.join('|').toStdString();
}

TEST_F(EditorViewTest, HoverCursorShowsWhereAWireStartsAndWhereABubbleToggles) {
  auto& gate = Place<TTestNot>(board, 600, 600);
  struct Case {
    TPoint at;
    int cursor;
  };
  for (Case c :
       {Case{Tip(gate.Inputs[0]), 14}, Case{{gate.Body.Left, gate.Inputs[0].Y}, 16}, Case{{3000, 3000}, 0}}) {
    Mouse(QEvent::MouseMove, At(c.at));
    // Cursors are compared by pixmap cache key, which matches only when both share the same
    // pixmap.
    EXPECT_EQ(view.viewport()->cursor().pixmap().cacheKey(), BoardCursor(c.cursor).pixmap().cacheKey())
        << c.cursor;
  }
}

TEST_F(EditorViewTest, ADragMovesOnTheGridAndStopsAtTheBoardsEdge) {
  auto& gate = Place<TTestNot>(board, 600, 600);
  board.DeselectAll();
  const int32_t x = gate.X;
  Drag(Centre(gate), Centre(gate) + QPoint(33, 0)); // 104.775 units: 100 on the grid
  EXPECT_EQ(gate.X, x + 100);
  EXPECT_FALSE(board.Dragging);
  // The target lies far above and to the left of the viewport. The bounds must end up inside the
  // board and within 20 units of its left edge, so the gate is pushed to the edge rather than
  // stopping early. StubProblem must stay empty after the clamp.
  Drag(Centre(gate), QPoint(-400, -400));
  const TRect r = gate.GetBounds();
  EXPECT_GE(r.Left, 0);
  EXPECT_GE(r.Top, 0);
  EXPECT_LT(r.Left, 20);
  EXPECT_EQ(StubProblem(board), QString());
}

TEST_F(EditorViewTest, PastedObjectsFollowTheMouseUntilAClickDropsThemOrARightClickDeletesThem) {
  auto& a = Place<TTestNot>(board, 300, 300);
  auto& b = Place<TTestNot>(board, 1500, 300);
  board.AddWire(Tip(a.Outputs[0]), Tip(b.Inputs[0]));
  board.SelectAll(true);
  TMemoryStream copy;
  board.CopySelection(copy);
  const int before = board.Count();

  ASSERT_TRUE(view.PasteFromStream(copy, 3));
  EXPECT_EQ(view.Mode(), 3);
  // The same stream cannot start a second placement while one is under way, and nothing more is
  // added.
  EXPECT_FALSE(view.PasteFromStream(copy, 3)); // one placing at a time
  // The pasted copies join the board at once, so the count doubles before they are dropped.
  EXPECT_EQ(board.Count(), 2 * before);
  // The move carries the pasted set with its anchor. The click on the anchor's new place then
  // drops it without moving it further, so a's copy ends 600 and 1200 units from a.
  Mouse(QEvent::MouseMove, At({board.Anchor.x + 600, board.Anchor.y + 1200}));
  Click(At({board.Anchor.x, board.Anchor.y}));
  EXPECT_EQ(view.Mode(), 1);
  EXPECT_FALSE(board.Dragging);
  const auto* copyOfA = static_cast<TTestNot*>(board.Object(before + 2)); // after its two stubs
  ASSERT_EQ(copyOfA->ClassName(), std::string("TTestNot"));
  EXPECT_EQ(copyOfA->X, a.X + 600);
  EXPECT_EQ(copyOfA->Y, a.Y + 1200);
  EXPECT_EQ(StubProblem(board), QString());
  EXPECT_EQ(Wires(), 2);

  // With the previous mode set to 2, the right click that deletes the second paste must return to
  // mode 2. Only that paste is removed, so the count is back to twice the original.
  view.SetMode(2, -1);
  view.PreviousMode = 2;
  ASSERT_TRUE(view.PasteFromStream(copy, 3));
  Click(At({board.Anchor.x, board.Anchor.y}), Qt::RightButton);
  EXPECT_EQ(view.Mode(), 2);
  EXPECT_EQ(board.Count(), 2 * before);
  EXPECT_EQ(StubProblem(board), QString());
}

TEST_F(EditorViewTest, TextModePlacesALabelOnTheGridAndOpensItsDialog) {
  int opened = 0;
  SetEditLabelDialog([&](QString& text, TFont&) {
    text = QStringLiteral("Hello");
    return ++opened, true;
  });
  view.LabelFont = [] {
    TFont f;
    f.Height = 50;
    return f;
  };
  view.SetMode(4, 15);
  // A point off the grid. The expectation goes through the same device-to-board mapping and
  // snapping the view uses.
  const QPoint at = At({1010, 995});
  Click(at);
  ASSERT_EQ(board.Count(), 1);
  auto* label = dynamic_cast<TText*>(board.Object(0));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(TPoint({label->X, label->Y}), TPlatine::SnapToGrid(view.DeviceToBoard(at)));
  EXPECT_EQ(label->Text, QStringLiteral("Hello"));
  EXPECT_EQ(label->Font.Height, 50);
  EXPECT_TRUE(label->Selected);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(view.Mode(), 1);
  EXPECT_EQ(modeChanges, 1);

  // A double click opens the dialog once; its second press selects nothing new.
  label->LabelWidth = 300;
  label->LabelHeight = 100;
  const QPoint on = At({label->X + 50, label->Y + 50});
  Click(on);
  // Qt sends a double click in place of the second press. The dialog count goes from 1 to 2, so
  // the first click and the double click together open it only once more.
  Mouse(QEvent::MouseButtonDblClick, on);
  Mouse(QEvent::MouseButtonRelease, on);
  EXPECT_EQ(opened, 2);
}

TEST_F(EditorViewTest, ANewOrEditedLabelIsRepaintedOverItsWholeNewFrame) {
  QString next = QStringLiteral("A label much wider than its first frame");
  SetEditLabelDialog([&](QString& text, TFont&) {
    text = next;
    return true;
  });
  // Paints left pending from showing the view are flushed before recording starts, so they are not
  // counted.
  QCoreApplication::processEvents();
  TPaintRecorder recorder(view.viewport());
  auto painted = [&](const TText& label) {
    const TRect r = label.GetBounds();
    // QRect(topLeft, bottomRight) includes its corner pixel, so trimming one pixel leaves the
    // pixel at Right/Bottom out. An empty difference means every pixel of the frame was painted.
    const QRect frame = QRect(At({r.Left, r.Top}), At({r.Right, r.Bottom})).adjusted(0, 0, -1, -1);
    return (QRegion(frame) - recorder.Painted).isEmpty();
  };
  view.SetMode(4, 15);
  Click(At({200, 200}));
  ASSERT_EQ(board.Count(), 1);
  auto& label = static_cast<TText&>(*board.Object(0));
  QCoreApplication::processEvents();
  // The frame must have grown to fit the long text before its repaint is checked.
  EXPECT_GT(label.LabelWidth, 200);
  EXPECT_TRUE(painted(label));

  next += QStringLiteral(", and longer still");
  // The record is reset so only paints after the edit count.
  recorder.Painted = QRegion();
  label.EditProperties();
  QCoreApplication::processEvents();
  EXPECT_TRUE(painted(label));
}

TEST_F(EditorViewTest, TheRubberBandAddsWhatItMeetsAndShiftClickTakesAComponentOut) {
  auto& a = Place<TTestNot>(board, 300, 300);
  auto& b = Place<TTestNot>(board, 2000, 300);
  auto& c = Place<TTestNot>(board, 300, 1200);
  board.DeselectAll();
  Click(Centre(c));
  const TRect r = b.GetBounds();
  // Shift starts a rubber band 50 units above and to the left of b, ending 20 units inside it. b
  // is only partly covered, so touching is enough, and c stays selected because Shift adds.
  Mouse(QEvent::MouseButtonPress, At({r.Left - 50, r.Top - 50}), Qt::LeftButton, Qt::ShiftModifier);
  Mouse(QEvent::MouseMove, At({r.Left + 20, r.Top + 20}), Qt::LeftButton, Qt::ShiftModifier);
  Mouse(QEvent::MouseButtonRelease, At({r.Left + 20, r.Top + 20}), Qt::LeftButton, Qt::ShiftModifier);
  EXPECT_FALSE(a.Selected);
  EXPECT_TRUE(b.Selected);
  EXPECT_TRUE(c.Selected);
  // A Shift click on a selected component takes it out, and its pin stubs with it.
  Click(Centre(c), Qt::LeftButton, Qt::ShiftModifier);
  EXPECT_FALSE(c.Selected);
  EXPECT_FALSE(c.Inputs[0].Stub->Selected);
  // A click on empty board without Shift clears the selection.
  Click(At({8000, 8000}) - QPoint(0, 0));
  EXPECT_FALSE(board.HasSelection());
}

TEST_F(EditorViewTest, TheClipboardPictureShowsTheSelectionAtItsBounds) {
  auto& gate = Place<TTestNot>(board, 600, 600);
  board.DeselectAll();
  // With nothing selected, the picture is a null image.
  EXPECT_TRUE(PaintSelection(board).isNull());
  board.SelectObject(gate, true);
  const QImage picture = PaintSelection(board);
  const TRect r = gate.GetBounds();
  // Units scale by 80/254 with truncation: a bounds width of 254 units gives 80 pixels.
  EXPECT_EQ(picture.width(), r.Width() * 80 / 254);
  EXPECT_EQ(picture.height(), r.Height() * 80 / 254);
  // One board unit measures 0.2 mm.
  EXPECT_NEAR(picture.widthMM(), r.Width() * 0.2, 1.0);
  // A point in the body's horizontal middle, 5 units below its top, measured from the bounds'
  // corner and scaled the same way as the picture.
  const QPoint body =
      QPoint((gate.Body.Left + gate.Body.Right) / 2 - r.Left, gate.Body.Top + 5 - r.Top) * 80 / 254;
  EXPECT_NE(picture.pixelColor(body).alpha(), 0);
  EXPECT_TRUE(gate.Selected);
}

// What the view shows after an edit, when only the areas the edit asked for
// are painted: each paint copies its region from a whole repaint of the board.
class TScreen {
public:
  // Settling at construction makes the first image a whole repaint of the current state, so later
  // calls only patch it.
  explicit TScreen(TPlatineView& view) : view_(view), recorder_(view.viewport()) { Settle(); }
  // Lets the view paint what was asked for; returns the region painted.
  QRegion Settle() {
    recorder_.Painted = QRegion();
    // Several rounds let updates that are queued while handling earlier ones be painted too.
    for (int k = 0; k < 3; ++k)
      QCoreApplication::processEvents();
    const QImage full = WholeRepaint();
    if (image_.isNull()) image_ = full;
    QPainter painter(&image_);
    // Only the recorded region is copied from the full repaint. Any area that changed but was not
    // painted keeps its old pixels, just as it would on screen.
    painter.setClipRegion(recorder_.Painted);
    painter.drawImage(0, 0, full);
    return recorder_.Painted;
  }
  QImage WholeRepaint() const {
    // The board is painted onto white through the view's own mapping, at the viewport's size, so
    // its pixels line up with the screen image.
    QImage image(view_.viewport()->size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    TCanvas canvas(painter);
    view_.SetMapping(canvas);
    view_.PaintBoard(canvas);
    return image;
  }
  const QImage& Image() const { return image_; }

private:
  TPlatineView& view_;
  TPaintRecorder recorder_;
  QImage image_;
};

TEST_F(EditorViewTest, EditsRepaintWhatTheyChangeAndAClickNoMore) {
  auto& gate = Place<TTestNot>(board, 600, 600);
  auto& other = Place<TTestNot>(board, 1200, 1200);
  // More pieces than a paint takes areas of one by one.
  for (int k = 0; k < 40; ++k)
    board.AddSegment({100 + 40 * k, 1380}, {100 + 40 * k, 1440});
  board.DeselectAll();
  const TPoint in = Tip(gate.Inputs[0]), out = Tip(gate.Outputs[0]);
  board.AddWire(in, {in.x - 300, in.y});
  board.AddWire(out, {out.x + 300, out.y});
  const TPoint corner{out.x + 300, out.y + 300};
  board.AddWire({out.x + 300, out.y}, corner);
  // A bar where the upright's lower end lands when dragged down by 45 pixels.
  const QPoint grip = At({corner.x, corner.y - 100}), down = grip + QPoint(0, 45);
  // The drag moves the upright by the snapped board distance of those 45 pixels, so a bar at
  // corner.y plus that distance is where the lower end lands.
  const int32_t bar =
      corner.y + TPlatine::SnapToGrid({0, view.DeviceToBoard(down).y - view.DeviceToBoard(grip).y}).y;
  board.AddWire({corner.x - 400, bar}, {corner.x + 400, bar});
  const int wires = Wires();
  TScreen screen(view);

  Click(Centre(other));
  const QRect clicked = screen.Settle().boundingRect();
  EXPECT_FALSE(clicked.isEmpty());
  // A selection click may repaint only a small area: under a third of the viewport in each
  // direction.
  EXPECT_LT(clicked.width(), view.viewport()->width() / 3);
  EXPECT_LT(clicked.height(), view.viewport()->height() / 3);

  // The edits run in order on the same board. The second undoes the first and the fourth undoes
  // the third, so each starts from the state the previous one left.
  const std::vector<std::pair<const char*, std::function<void()>>> edits = {
      {"a gate dragged off its wires", [&] { Drag(Centre(gate), Centre(gate) + QPoint(0, 60)); }},
      {"dragged back onto them", [&] { Drag(Centre(gate), Centre(gate) - QPoint(0, 60)); }},
      {"an upright dropped on a bar, which splits there",
       [&] {
         // The first click selects the upright alone, so the drag that follows moves only that
         // piece.
         Click(grip);
         Drag(grip, down);
         // The bar is split where the end lands, adding one wire piece.
         EXPECT_EQ(Wires(), wires + 1);
       }},
      {"and dragged back up",
       [&] {
         Drag(down, grip);
         EXPECT_EQ(Wires(), wires);
       }},
      {"everything dragged",
       [&] {
         board.SelectAll(true);
         Drag(Centre(gate), Centre(gate) + QPoint(30, 20));
       }},
  };
  for (const auto& [name, edit] : edits) {
    edit();
    screen.Settle();
    // Any stale area left after only the requested repaints makes the images differ.
    EXPECT_TRUE(screen.Image() == screen.WholeRepaint()) << name;
  }
}

} // namespace
