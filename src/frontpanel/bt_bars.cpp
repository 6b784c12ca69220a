// LED bar and light bar components: symbols and what they give their bars per step.
#include "frontpanel/bt_bars.h"

#include "frontpanel/fp_bars.h"

namespace {

constexpr TTypeInfo LedBarInfo{.ClassName = "TBTLedBar",
                               .Prefix = "LB",
                               .Caption = "LED-Bar",
                               .CaptionEn = "LED bar",
                               .Inputs = 1,
                               .HelpContext = 18020};

constexpr TTypeInfo LeuchtbalkenInfo{.ClassName = "TBTLeuchtbalken",
                                     .Prefix = "LE",
                                     .Caption = "Leuchtbalken",
                                     .CaptionEn = "Luminous row",
                                     .Inputs = 1,
                                     .HelpContext = 18025};

// The value a start shows: below every range, so the bar is empty.
constexpr Extended Idle = -1.0e8L;

} // namespace

void TBTBar::SetInputNames() { ClearLabels(Inputs); }

void TBTBar::Calculate() {
  const Extended v = GetInputValue(0);
  if (v == last_ || !Element) return;
  last_ = v;
  static_cast<TBarElement*>(FrontElement())->SetWert(double(v));
}

void TBTBar::Reset() {
  last_ = Idle;
  if (Element) static_cast<TBarElement*>(FrontElement())->Empty();
}

TBTLedBar::TBTLedBar() : TBTBar(LedBarInfo, "TLEDBAR") { Describe(); }

// Grey-rimmed dots from the bottom up: two dark green, yellow, red.
void TBTLedBar::Paint(TCanvas& canvas) {
  TBTTyped::Paint(canvas);
  const int xc = (Body.Left + Body.Right) / 2, yc = (Body.Top + Body.Bottom) / 2;
  const TColor colours[4] = {RGB(255, 0, 0), RGB(255, 255, 0), RGB(0, 128, 0), RGB(0, 128, 0)};
  canvas.Pen = {Selected ? clRed : clGray, 2, psSolid, pmCopy};
  for (int k = 0; k < 4; ++k) {
    canvas.Brush = {colours[k], bsSolid};
    const int top = yc - 34 + 17 * k;
    canvas.Ellipse(xc - 7, top, xc + 7, top + 14);
  }
}

TBTLeuchtbalken::TBTLeuchtbalken() : TBTBar(LeuchtbalkenInfo, "TLeuchtbalken") { Describe(); }

// A green and a red bar side by side, outlined in grey.
void TBTLeuchtbalken::Paint(TCanvas& canvas) {
  TBTTyped::Paint(canvas);
  const int xc = (Body.Left + Body.Right) / 2, yc = (Body.Top + Body.Bottom) / 2;
  canvas.Pen = {Selected ? clRed : clGray, 2, psSolid, pmCopy};
  canvas.Brush = {RGB(0, 192, 0), bsSolid};
  canvas.Rectangle(xc - 12, yc - 32, xc, yc + 32);
  canvas.Brush = {RGB(255, 0, 0), bsSolid};
  canvas.Rectangle(xc, yc - 32, xc + 12, yc + 32);
}
