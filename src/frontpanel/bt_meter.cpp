// Pointer-instrument component: symbol and what it gives the meter per step.
#include "frontpanel/bt_meter.h"

#include "frontpanel/fp_meter.h"

#include <cmath>
#include <numbers>

namespace {

constexpr TTypeInfo ZeigerInfo{.ClassName = "TBTZeiger",
                               .Prefix = "M",
                               .Caption = "Zeigerinstrument",
                               .CaptionEn = "Meter",
                               .Inputs = 1,
                               .HelpContext = 18055};

} // namespace

TBTZeiger::TBTZeiger() : TBTFront(ZeigerInfo, "TMeter") { Describe(); }

void TBTZeiger::SetInputNames() { ClearLabels(Inputs); }

// A white dial of 64 x 40 with a silver arc and the pointer to the upper left.
void TBTZeiger::Paint(TCanvas& canvas) {
  TBTTyped::Paint(canvas);
  const int cx = (Body.Left + Body.Right) / 2, cy = (Body.Top + Body.Bottom) / 2;
  const int left = cx - 32, top = cy - 20, bottom = cy + 20;
  canvas.Pen = {clBlack, 1, psSolid, pmCopy};
  canvas.Brush = {Selected ? clRed : clWhite, bsSolid};
  canvas.Rectangle(left, top, left + 64, bottom);
  canvas.Pen = {clSilver, 3, psSolid, pmCopy};
  constexpr double pi = std::numbers::pi;
  for (int k = 0; k <= 16; ++k) {
    const double a = pi / 4 + k * (pi / 2) / 16;
    const int x = cx - int(std::cos(a) * 30), y = bottom - int(std::sin(a) * 30);
    if (k == 0)
      canvas.MoveTo(x, y);
    else
      canvas.LineTo(x, y);
  }
  canvas.Pen = {clBlack, 2, psSolid, pmCopy};
  canvas.MoveTo(cx, bottom - 2);
  canvas.LineTo(cx - 18, top + 8);
}

void TBTZeiger::Calculate() {
  const Extended v = GetInputValue(0);
  if (v == last_ || !Element) return;
  static_cast<TMeter*>(FrontElement())->SetMWert(double(v));
  last_ = v;
}

// The pointer goes to the start of the scale.
void TBTZeiger::Reset() {
  last_ = -1.0e8L;
  if (Element) static_cast<TMeter*>(FrontElement())->SetMWert(double(last_));
}
