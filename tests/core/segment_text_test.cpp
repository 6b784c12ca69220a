/*
 * Checks wire-segment geometry, text labels and how component symbols are painted. The segment
 * tests call Normalize, ContainsPoint, EndpointAt and JunctionAt on hand-made segments and on the
 * pin stubs a board creates. The symbol tests paint one component with Render into a white image
 * and read single pixels for the expected colours. GradientBodies and SimRunning are globals that
 * are changed here and set back within the test that changes them.
 */
#include "circuit_fixture.h"

#include "core/globals.h"
#include "core/text.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

TEST(Segment, NormalizeVerticalAndContains) {
  TSegment s;
  s.P1 = {100, 300};
  s.P2 = {100, 100};
  s.DotAtP1 = true;
  // Normalize swaps the ends of this segment, which was written going upward, so that P1 is the
  // upper point.
  s.Normalize();
  EXPECT_EQ(s.P1, (TPoint{100, 100}));
  EXPECT_TRUE(s.DotAtP2); // the dot stays at its point
  EXPECT_TRUE(s.ContainsPoint({100, 200}));
  EXPECT_FALSE(s.ContainsPoint({100, 100})); // end points are not contained
  EXPECT_FALSE(s.ContainsPoint({101, 200}));

  // A zero-length segment counts as vertical but contains no point, its own included.
  TSegment zero;
  zero.P1 = zero.P2 = {5, 5};
  EXPECT_TRUE(zero.IsVertical());
  for (TPoint p : {TPoint{5, 5}, TPoint{5, 6}, TPoint{4, 5}})
    EXPECT_FALSE(zero.ContainsPoint(p));
}

TEST(Segment, StubSquaresIncludeLeftAndTopEdgesOnly) {
  TPlatine board;
  TTestNot& gate = Place<TTestNot>(board, 0, 0);
  const TSegment& in = *gate.Inputs[0].Stub;
  const TPoint tip = Tip(gate.Inputs[0]);
  struct Case {
    TPoint p;
    bool hit;
  };
  // A point 10 left of or above the tip hits, and 10 right or below misses, yet 9 right and 9
  // below still hits, so the square's right and bottom edges lie just short of tip + 10.
  for (const Case c :
       {Case{{tip.x - 10, tip.y}, true}, Case{{tip.x + 10, tip.y}, false}, Case{{tip.x, tip.y - 10}, true},
        Case{{tip.x, tip.y + 10}, false}, Case{{tip.x + 9, tip.y + 9}, true}}) {
    TPoint at;
    EXPECT_EQ(in.EndpointAt(c.p, &at), c.hit) << c.p.x << "," << c.p.y;
    if (c.hit) {
      EXPECT_EQ(at, tip);
    }
  }
  // The pin root lies on the body edge: left for an unmirrored input.
  EXPECT_TRUE(in.JunctionAt({gate.Body.Left, tip.y}));
  EXPECT_FALSE(in.JunctionAt(tip));
  // Mirroring moves the input to the right. The stubs are dropped and made again to follow it, and
  // the root then lies on the right body edge.
  gate.SetMirrored(true);
  board.RemovePinStubs(gate);
  board.ConnectObject(gate);
  EXPECT_TRUE(gate.Inputs[0].Stub->JunctionAt({gate.Body.Right, gate.Inputs[0].Y}));

  TMakro& macro = PlaceMacro(board, 1000, 0, 2);
  // A macro's input stub reports no junction at the body edge, unlike a gate's.
  EXPECT_FALSE(macro.Inputs[0].Stub->JunctionAt({macro.Body.Left, macro.Inputs[0].Y}));
}

TEST(Text, InfoAndEmptyWidth) {
  TText label;
  // The info text is the kind followed by the quoted text, joined by a carriage return; with no
  // text only the kind remains.
  EXPECT_EQ(label.GetInfoText(), QStringLiteral("Text\r\"Text\""));
  label.Text.clear();
  EXPECT_EQ(label.GetInfoText(), QStringLiteral("Text"));
  EnsureApplication();
  QImage image(200, 200, QImage::Format_RGB32);
  QPainter painter(&image);
  TCanvas canvas(painter);
  // Painting an empty label still sets LabelWidth, here 30.
  label.Paint(canvas);
  EXPECT_EQ(label.LabelWidth, 30);
}

// Draws one component 1:1 on a white image.
QImage Render(TBauteil& object) {
  EnsureApplication();
  QImage image(600, 400, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  TCanvas canvas(painter);
  object.Paint(canvas);
  return image;
}

TEST(Symbol, PinColoursBubblesAndBody) {
  TTestNot gate;
  // Moving by the difference puts the gate at 200,100 whatever its default position.
  gate.MoveBy({200 - gate.X, 100 - gate.Y});
  const TPinRec& in = gate.Inputs[0];
  const QPoint onInputLine(in.X + 20, in.Y);
  EXPECT_EQ(Render(gate).pixel(onInputLine), qRgb(192, 192, 192)) << "unconnected: silver";
  gate.Inputs[0].Connected = true;
  EXPECT_EQ(Render(gate).pixel(onInputLine), qRgb(0, 0, 0)) << "connected: black";

  gate.OutputInverted[0] = 1;
  const QPoint bubbleInside(gate.Body.Right + 4, gate.Outputs[0].Y - 4);
  QImage image = Render(gate);
  bool redRim = false;
  for (int x = gate.Body.Right + 5; x <= gate.Body.Right + 11; ++x)
    redRim = redRim || image.pixel(x, gate.Outputs[0].Y) == qRgb(255, 0, 0);
  EXPECT_TRUE(redRim);
  EXPECT_EQ(image.pixel(bubbleInside), qRgb(255, 255, 255));

  const QPoint insideBody(gate.Body.Left + 10, gate.Body.Top + 20);
  EXPECT_NE(image.pixel(insideBody), qRgb(255, 255, 255)) << "gradient body";
  // With GradientBodies off the body is plain white; the flag is set back straight away for the
  // other tests.
  GradientBodies = false;
  EXPECT_EQ(Render(gate).pixel(insideBody), qRgb(255, 255, 255));
  GradientBodies = true;
  const QPoint outline(gate.Body.Left + 50, gate.Body.Top);
  // outline is read from the image painted before the flag changed, so it is unselected gray;
  // selecting turns it red.
  EXPECT_EQ(image.pixel(outline), qRgb(128, 128, 128));
  gate.Selected = true;
  EXPECT_EQ(Render(gate).pixel(outline), qRgb(255, 0, 0));
}

TEST(Symbol, MacroDesignationIsStoredUpperCase) {
  TMakro macro;
  macro.Designation = QStringLiteral("adder");
  // Painting is what stores the designation in upper case.
  Render(macro);
  EXPECT_EQ(macro.Designation, QStringLiteral("ADDER"));
}

TEST(Symbol, MacroDrawsItsPinStatesWhileRunning) {
  // An undriven input reads HIGH (lime), an output without a cell LOW (silver).
  TMakro macro;
  macro.MoveBy({200 - macro.X, 100 - macro.Y});
  macro.MacroInputCells.assign(1, nullptr);
  macro.MacroOutputCells.assign(1, nullptr);
  const QPoint inputMark(macro.Body.Left + 2, macro.Inputs[0].Y);
  const QPoint outputMark(macro.Body.Right + 2, macro.Outputs[0].Y);
  // SimRunning is set only around the painting, and the display also needs ShowStates before any
  // marks appear.
  SimRunning = true;
  EXPECT_NE(Render(macro).pixel(inputMark), qRgb(0, 255, 0)) << "no marks without the display";
  macro.ShowStates = true;
  const QImage image = Render(macro);
  SimRunning = false;
  EXPECT_EQ(image.pixel(inputMark), qRgb(0, 255, 0));
  EXPECT_EQ(image.pixel(outputMark), qRgb(192, 192, 192));
}

} // namespace
