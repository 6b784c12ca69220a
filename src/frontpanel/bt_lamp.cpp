// Plastic lamp component.
#include "frontpanel/bt_lamp.h"

#include "frontpanel/fp_lamp.h"

namespace {

// The lamp takes one analog input and has no outputs.
constexpr TTypeInfo LampeInfo{.ClassName = "TBTLampe",
                              .Prefix = "LA",
                              .Caption = "Plastikleuchte",
                              .CaptionEn = "Plastic lamp",
                              .Inputs = 1,
                              .HelpContext = 18015};

} // namespace

TBTLampe::TBTLampe() : TBTFront(LampeInfo, "TPLampe") { Describe(); }

// The single input stays unlabelled.
void TBTLampe::SetInputNames() { ClearLabels(Inputs); }

// The lamp computes nothing for an unchanged value.
void TBTLampe::Calculate() {
  // The value is written in every step. Without a bound element, the step does nothing.
  if (Element) static_cast<TPLampe*>(FrontElement())->SetIstSpannung(GetInputValue(0));
}

void TBTLampe::Paint(TCanvas& canvas) {
  TBTTyped::Paint(canvas);
  const int xc = (Body.Left + Body.Right) / 2, yc = (Body.Top + Body.Bottom) / 2;
  canvas.Pen = {Selected ? clRed : clBlack, 2, psSolid, pmCopy};
  canvas.Brush = {RGB(128, 0, 0), bsSolid};
  // The body is a dark red square of 37 by 37 pixels, shifted above the centre.
  canvas.Rectangle(xc - 18, yc - 30, xc + 19, yc + 7);
}
