// Move-and-size frame: grid snapping of moves, Ctrl for exact steps, resizing
// by handles with and without an aspect ratio, inactive handles.
#include "frontpanel/design.h"
#include "frontpanel/registration.h"
#include "test_support.h"

#include <QMouseEvent>
#include <gtest/gtest.h>

namespace {

// A test element whose aspect ratio and scalability come from public fields, so each case sets
// them directly.
class Shape final : public TFP_Element {
public:
  const char* ClassName() const override { return "TShape"; }
  double GetAspectRatio() const override { return ratio; }
  bool GetBisteHSkalierbar() const override { return scalable; }
  bool GetBisteVSkalierbar() const override { return scalable; }
  double ratio = 0.0;
  bool scalable = true;
};

class Sizer : public ApplicationTest {
protected:
  static void SetUpTestSuite() {
    ApplicationTest::SetUpTestSuite();
    RegisterFrontPanelClasses();
  }
  // Every test starts on a shown 400 by 300 design with a grid of 4.
  void SetUp() override {
    design.resize(400, 300);
    design.Grid = 4;
    design.show();
  }
  // Returns the first frame, or null when nothing is selected.
  TSizer* Frame() { return design.Sizers().empty() ? nullptr : design.Sizers().front(); }
  static QPoint Middle(const QWidget* w) { return QPoint(w->width() / 2, w->height() / 2); }
  static void Mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::KeyboardModifiers modifiers = {}) {
    // Press and move carry the left button as held; release carries none.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::LeftButton, held, modifiers);
    QApplication::sendEvent(w, &event);
  }
  // Drags the frame from a point by an offset, in one step.
  static void Drag(TSizer* frame, QPoint from, QPoint by, Qt::KeyboardModifiers modifiers = {}) {
    Mouse(frame, QEvent::MouseButtonPress, from, modifiers);
    Mouse(frame, QEvent::MouseMove, from + by, modifiers);
    Mouse(frame, QEvent::MouseButtonRelease, from + by, modifiers);
  }
  TDesign design;
};

TEST_F(Sizer, MovesSnapTheFramePositionUnlessCtrl) {
  struct Case {
    Qt::KeyboardModifiers modifiers;
    int left;
  };
  for (const Case& c : {Case{{}, 12}, Case{Qt::ControlModifier, 15}}) {
    TFP_Element* led = design.AddElement(QStringLiteral("TPLed"));
    led->move(16, 40);
    design.SelectElement(design.IndexOfElement(led));
    TSizer* frame = Frame();
    ASSERT_NE(frame, nullptr);
    // The frame extends 6 pixels beyond the element on every side.
    EXPECT_EQ(frame->geometry(), led->geometry().adjusted(-6, -6, 6, 6));
    ASSERT_EQ(frame->x(), 10);
    // Dragging 5 pixels to the right from left 10 reaches 15: with grid 4 it lands on 12, and with
    // Ctrl it stays at 15.
    Drag(frame, Middle(frame), QPoint(5, 0), c.modifiers);
    EXPECT_EQ(frame->x(), c.left);
    // The LED follows the frame, 6 pixels inside its left edge.
    EXPECT_EQ(led->x(), c.left + 6);
    // The LED is removed so that the next case starts with an empty design.
    design.RemoveElement(led);
  }
}

TEST_F(Sizer, HandlesResizeAndKeepTheAspectRatio) {
  struct Case {
    double ratio;
    int handle; // bottom middle or bottom right
    QSize grown;
  };
  // Each drag goes down 20 pixels with Ctrl held, taking a 30 by 30 shape to a height of 50. A
  // ratio of 1.0 makes the width follow to 50. A ratio of 0 or below keeps the width at 30. With a
  // ratio of 2.0 the bottom-right handle gives 102 by 50.
  const Case cases[] = {{1.0, 5, QSize(50, 50)},
                        {0.0, 5, QSize(30, 50)},
                        {-1.0, 5, QSize(30, 50)},
                        {0.0, 8, QSize(30, 50)},
                        {2.0, 8, QSize(102, 50)}};
  for (const Case& c : cases) {
    auto* shape = new Shape;
    shape->ratio = c.ratio;
    shape->setParent(&design);
    shape->setGeometry(40, 40, 30, 30);
    shape->show();
    TSizer frame(shape, &design);
    frame.Grid = 4;
    frame.show();
    // The handle points lie 3 pixels inside the frame's bottom edge.
    const QPoint handle = c.handle == 5 ? QPoint(frame.width() / 2, frame.height() - 3)
                                        : QPoint(frame.width() - 3, frame.height() - 3);
    ASSERT_EQ(frame.HandleAt(handle), c.handle);
    Drag(&frame, handle, QPoint(0, 20), Qt::ControlModifier);
    EXPECT_EQ(shape->size(), c.grown) << c.ratio << " handle " << c.handle;
    EXPECT_EQ(shape->pos(), QPoint(40, 40)) << "the opposite corner stays";
    EXPECT_EQ(frame.geometry(), shape->geometry().adjusted(-6, -6, 6, 6));
    delete shape;
  }
}

TEST_F(Sizer, ResizeRectanglesOfEachHandle) {
  const QSize frame(42, 42); // a 30 x 30 element
  // The frame is 42 by 42: a 30 by 30 element plus 6 pixels on each side.
  EXPECT_EQ(TSizer::ResizeRect(2, frame, -10, 0, 0), QRect(-5, 5, 42, 32));
  EXPECT_EQ(TSizer::ResizeRect(1, frame, -4, -10, 1.0), QRect(-5, -5, 42, 42))
      << "the larger offset drives, the opposite corner stays";
  EXPECT_EQ(TSizer::ResizeRect(7, frame, 6, -6, 1.0), QRect(5, -1, 38, 38))
      << "equal offsets: vertical leads";
  // The numbers 0 and 9 lie outside the handle numbers used above, and they give an empty
  // rectangle.
  EXPECT_TRUE(TSizer::ResizeRect(0, frame, 5, 5, 0).isEmpty());
  EXPECT_TRUE(TSizer::ResizeRect(9, frame, 5, 5, 0).isEmpty());
}

TEST_F(Sizer, ElementsThatDoNotScaleHaveNoActiveHandles) {
  Shape shape;
  shape.scalable = false;
  shape.setGeometry(40, 40, 30, 30);
  TSizer frame(&shape, &design);
  frame.show();
  // None of these points, corners or edge midpoints, finds a handle on an element that does not
  // scale.
  for (const QPoint p : {QPoint(2, 2), QPoint(2, 20), QPoint(39, 39), QPoint(20, 39)})
    EXPECT_EQ(frame.HandleAt(p), 0);
  Drag(&frame, QPoint(39, 39), QPoint(20, 20), Qt::ControlModifier);
  EXPECT_EQ(shape.size(), QSize(30, 30)) << "a drag on a grey handle moves instead";
}

TEST_F(Sizer, OnlyASingleSelectionIsSizeable) {
  design.AddElement(QStringLiteral("TPLed"));
  TFP_Element* b = design.AddElement(QStringLiteral("TPLed"));
  b->move(100, 100);
  design.SelectElement(0);
  // A single selection can be sized; once a second element is selected, neither frame can be.
  EXPECT_TRUE(Frame()->Sizeable());
  design.SelectElement(1);
  const std::vector<TSizer*> frames = design.Sizers();
  ASSERT_EQ(frames.size(), 2u);
  for (TSizer* frame : frames)
    EXPECT_FALSE(frame->Sizeable());
  // Shift-click on a frame drops its element from the selection.
  Mouse(frames.front(), QEvent::MouseButtonPress, Middle(frames.front()), Qt::ShiftModifier);
  // The shift-press on the first frame drops its element, leaving the other one selected.
  ASSERT_EQ(design.Selection().size(), 1u);
  EXPECT_NE(design.Selection().front(), frames.front()->Element());
  design.Deselect(-1);
  EXPECT_TRUE(design.Selection().empty());
}

TEST_F(Sizer, APressOnAFrameSelectsASmallerElementLyingOnItsElement) {
  TFP_Element* shape = design.AddElement(QStringLiteral("TFlaeche"));
  shape->setGeometry(20, 20, 200, 150);
  TFP_Element* led = design.AddElement(QStringLiteral("TPLed"));
  led->move(60, 60);
  TFP_Element* below = design.AddElement(QStringLiteral("TPLed"));
  below->move(150, 100);
  design.SelectElement(design.IndexOfElement(shape));
  // The shape is sent to the back, under both LEDs, and then reselected alone.
  design.ToBack(); // the shape lies under both
  design.Deselect(-1);
  design.SelectElement(design.IndexOfElement(shape));
  struct Case {
    TFP_Element* under; // the element under the press
    Qt::KeyboardModifiers modifiers;
    std::vector<TFP_Element*> selected;
  };
  // A press on the LED selects the LED alone. A shift-press on the lower LED adds it to the shape.
  // A press on the shape alone keeps the shape.
  const Case cases[] = {{led, {}, {led}}, {below, Qt::ShiftModifier, {shape, below}}, {nullptr, {}, {shape}}};
  for (const Case& c : cases) {
    design.Deselect(-1);
    design.SelectElement(design.IndexOfElement(shape));
    TSizer* frame = Frame();
    // The element's centre is mapped from design coordinates into the frame's coordinates.
    const QPoint at = c.under ? frame->mapFromParent(c.under->geometry().center()) : QPoint(10, 120);
    Mouse(frame, QEvent::MouseButtonPress, at, c.modifiers);
    Mouse(frame, QEvent::MouseButtonRelease, at, c.modifiers);
    EXPECT_EQ(design.Selection(), c.selected) << (c.under ? "on an element" : "on the shape alone");
  }
  EXPECT_EQ(shape->geometry(), QRect(20, 20, 200, 150)) << "a press handed on moves nothing";
}

} // namespace
