// Slide projector component: a new slide only when the level changes.
#include "frontpanel/bt_projector.h"

#include "frontpanel/fp_projector.h"

#include <cmath>

namespace {

// One input; the bound element class is "TProjektor".
constexpr TTypeInfo ProjektorInfo{.ClassName = "TBTProjektor",
                                  .Prefix = "PJ",
                                  .Caption = "Diaprojektor",
                                  .CaptionEn = "Slide projector",
                                  .Inputs = 1,
                                  .HelpContext = 18085};

} // namespace

TBTProjektor::TBTProjektor() : TBTFront(ProjektorInfo, "TProjektor") { Describe(); }

void TBTProjektor::SetInputNames() { ClearLabels(Inputs); }

void TBTProjektor::Calculate() {
  // No number is no slide.
  const Extended in = GetInputLevel(0);
  // The level is clamped to 0..1000 and cut to an integer index: 3.7 shows slide 3, -2 slide 0,
  // 2000 slide 1000.
  const Extended v = std::isnan(in) ? 0.0L : std::clamp(in, 0.0L, 1000.0L);
  // The clamped level is compared, not the index, so a move from 3.2 to 3.7 sets slide 3 again;
  // last_ changes only while an element is bound.
  if (v == last_ || !Element) return;
  static_cast<TProjektor*>(FrontElement())->SetPictureIndex(int(v));
  last_ = v;
}

void TBTProjektor::Reset() {
  // -1 lies below the clamped range, so the first step always sets a slide.
  last_ = -1.0L;
  if (Element) static_cast<TProjektor*>(FrontElement())->SetPictureIndex(0);
}

QStringList TBTProjektor::ReferencedFiles() const {
  // The element's picture list; empty while no element is bound.
  return Element ? static_cast<TProjektor*>(FrontElement())->Bilder : QStringList();
}

// A stack of three slides.
void TBTProjektor::Paint(TCanvas& canvas) {
  TBTTyped::Paint(canvas);
  const int xc = (Body.Left + Body.Right) / 2, yc = (Body.Top + Body.Bottom) / 2;
  canvas.Pen = {TColor(0x808080), 2, psSolid, pmCopy};
  canvas.Brush = {clWhite, bsSolid};
  // Three 30 by 24 slides, each 8 right and 7 up from the one in front.
  canvas.Rectangle(xc - 7, yc - 33, xc + 23, yc - 9);
  canvas.Rectangle(xc - 15, yc - 26, xc + 15, yc - 2);
  canvas.Rectangle(xc - 23, yc - 19, xc + 7, yc + 5);
}
