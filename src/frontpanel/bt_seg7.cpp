// Seven-segment component: the segment code goes to the element when it changes.
#include "frontpanel/bt_seg7.h"

#include "frontpanel/fp_seg7.h"
#include "frontpanel/lcddisplay.h"

namespace {

// Seven inputs, one per segment, named a to g.
constexpr TTypeInfo Seg7Info{.ClassName = "TBT7Segment",
                             .Prefix = "7Seg",
                             .Caption = "7-Segment-\rAnzeige",
                             .CaptionEn = "7-Segment \rDisplay",
                             .Inputs = 7,
                             .HelpContext = 18045};

} // namespace

TBT7Segment::TBT7Segment() : TBTFront(Seg7Info, "T7Segment") { Describe(); }

void TBT7Segment::SetInputNames() {
  // Input i is the letter 'a' + i: input 0 is "a", input 6 is "g".
  for (int i = 0; i < 7; ++i)
    Inputs[size_t(i)].Name = QString(QLatin1Char(char('a' + i)));
}

void TBT7Segment::Calculate() {
  int32_t code = 0;
  for (int i = 0; i < 7; ++i)
    if (GetInputBool(i)) code |= 1 << i;
  // last_ changes only while an element is bound, so the code is sent again once one is.
  if (code == last_ || !Element) return;
  static_cast<T7Segment*>(FrontElement())->Display().SetSegments(code);
  last_ = code;
}

void TBT7Segment::Reset() {
  // last_ = 0 matches the blank display just set, so an all-low first step sends nothing.
  last_ = 0;
  if (Element) static_cast<T7Segment*>(FrontElement())->Display().SetSegments(0);
}

// A large digit with its segments lettered.
void TBT7Segment::Paint(TCanvas& canvas) {
  TBTTyped::Paint(canvas);
  const int xc = (Body.Left + Body.Right) / 2, yc = (Body.Top + Body.Bottom) / 2;
  const TColor colour = Selected ? clRed : TColor(0x808080);
  canvas.Pen = {colour, 6, psSolid, pmCopy};
  struct TSegmentFigure {
    int X1, Y1, X2, Y2, TextX, TextY;
  };
  // Each segment's line and letter position relative to the centre, in order a to g: top, upper
  // right, lower right, bottom, lower left, upper left, middle.
  static constexpr TSegmentFigure Figures[7] = {{-25, -78, 25, -78, -6, -110}, {31, -72, 31, -12, 39, -48},
                                                {31, 0, 31, 60, 39, 12},       {-25, 66, 25, 66, -6, 68},
                                                {-31, 0, -31, 60, -51, 12},    {-31, -72, -31, -12, -51, -48},
                                                {-25, -6, 25, -6, -6, -44}};
  canvas.Font = {QStringLiteral("ARIAL"), 30, 0, colour, 0};
  canvas.Brush.Style = bsClear;
  for (int i = 0; i < 7; ++i) {
    const TSegmentFigure& f = Figures[i];
    canvas.MoveTo(xc + f.X1, yc + f.Y1);
    canvas.LineTo(xc + f.X2, yc + f.Y2);
    // Each segment is lettered in the same order as the inputs.
    canvas.TextOut(xc + f.TextX, yc + f.TextY, QString(QLatin1Char(char('a' + i))));
  }
}
