// Time switch components: the once-a-second evaluation and the clock symbol.
#include "frontpanel/bt_schaltuhr.h"

#include "frontpanel/fp_schaltuhr.h"

#include <cmath>
#include <numbers>

namespace {

// WantsTick makes the component receive Tick calls; its one output is "Q".
constexpr TTypeInfo WochenInfo{.ClassName = "TBTWochenSchaltuhr",
                               .Prefix = "WTi",
                               .Caption = "Wochenschaltuhr",
                               .CaptionEn = "Week timer",
                               .Outputs = 1,
                               .HelpContext = 18215,
                               .WantsTick = true};
constexpr TTypeInfo TagesInfo{.ClassName = "TBTTagesSchaltuhr",
                              .Prefix = "DTi",
                              .Caption = "Tagesschaltuhr",
                              .CaptionEn = "Day timer",
                              .Outputs = 1,
                              .HelpContext = 18210,
                              .WantsTick = true};

// With 50 ms ticks, 20 ticks make one second.
constexpr int TicksPerSecond = 20;

// A quarter of the circle around (cx, cy) centred on `middleDegrees`.
void QuarterArc(TCanvas& canvas, int cx, int cy, int radius, double middleDegrees) {
  // Ten points 10 degrees apart, from 45 below to 45 above the middle: a 90-degree arc.
  std::vector<TPoint> points;
  for (int i = 0; i <= 9; ++i) {
    const double a = (middleDegrees - 45.0 + i * 10.0) * std::numbers::pi / 180.0;
    points.push_back(
        {cx + int(std::lround(radius * std::cos(a))), cy - int(std::lround(radius * std::sin(a)))});
  }
  canvas.Polyline(points);
}

} // namespace

void PaintClockSymbol(const TIOBauteil& c, TCanvas& canvas) {
  const int xc = (c.Body.Left + c.Body.Right) / 2, yc = (c.Body.Top + c.Body.Bottom) / 2;
  const TColor pen = c.Selected ? clRed : clBlack;
  canvas.Pen = {pen, 3, psSolid, pmCopy};
  canvas.Brush = {clWhite, bsSolid};
  // A face 32 across, centred 12 above the body's centre.
  canvas.Ellipse(xc - 16, yc - 28, xc + 16, yc + 4);
  canvas.Pen = {pen, 2, psSolid, pmCopy};
  // Two arcs above and below at radius 22, outside the face's radius of 16.
  QuarterArc(canvas, xc, yc - 12, 22, 90.0);
  QuarterArc(canvas, xc, yc - 12, 22, 270.0);
  canvas.Brush = {pen, bsSolid};
  canvas.Ellipse(xc - 2, yc - 14, xc + 3, yc - 9);
  // One hand 12 long upward, one 10 long to the right.
  canvas.MoveTo(xc, yc - 12);
  canvas.LineTo(xc, yc - 24);
  canvas.MoveTo(xc, yc - 12);
  canvas.LineTo(xc + 10, yc - 12);
}

TBTZeitschaltuhr::TBTZeitschaltuhr(const TTypeInfo& info, const char* elementClass)
    : TBTFront(info, elementClass) {
  // Describe runs in the shared constructor, so both time switches only pass their type
  // description and element class.
  Describe();
}

TBTWochenSchaltuhr::TBTWochenSchaltuhr() : TBTZeitschaltuhr(WochenInfo, "TWochenSchaltuhr") {}
TBTTagesSchaltuhr::TBTTagesSchaltuhr() : TBTZeitschaltuhr(TagesInfo, "TTagesSchaltuhr") {}

void TBTZeitschaltuhr::SetOutputNames() { Outputs[0].Name = QStringLiteral("Q"); }

void TBTZeitschaltuhr::Paint(TCanvas& canvas) {
  TBTTyped::Paint(canvas);
  PaintClockSymbol(*this, canvas);
}

void TBTZeitschaltuhr::DriveOutput() {
  // Without a bound element "Q" stays false.
  SetOutputBool(0, Element && static_cast<TZeitschaltuhr*>(FrontElement())->Ausgang());
}

void TBTZeitschaltuhr::Tick() {
  // On the 20th tick the counter restarts and the element is evaluated once.
  if (++ticks_ < TicksPerSecond) return;
  ticks_ = 0;
  if (Element) {
    auto* element = static_cast<TZeitschaltuhr*>(FrontElement());
    // The element redraws its date and time, then evaluates its switch state, which DriveOutput
    // below reads.
    element->DrawDateTime();
    element->Evaluate();
  }
  // Runs even without an element, keeping "Q" false.
  DriveOutput();
}

void TBTZeitschaltuhr::Reset() {
  // The count restarts, so the first evaluation comes 20 ticks after a start.
  ticks_ = 0;
  // The element resyncs and "Q" takes its state at once, without waiting a second.
  if (Element) static_cast<TZeitschaltuhr*>(FrontElement())->Resync();
  DriveOutput();
}
