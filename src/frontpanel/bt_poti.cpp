// Adjustor components: symbols and what they take from knob or slider per step.
#include "frontpanel/bt_poti.h"

#include "frontpanel/fp_poti.h"
#include "frontpanel/fp_slider.h"
#include "platform/pascal.h"

#include <cmath>

namespace {

// The analog knob binds the element class "TPoti"; the digital knob uses the same class with eight
// outputs.
constexpr TTypeInfo PotiInfo{.ClassName = "TBTPoti",
                             .Prefix = "PT",
                             .Caption = "Einsteller analog\r(Potentiometer)",
                             .CaptionEn = "Adjustor analogue\r(Potentiometer)",
                             .Outputs = 1,
                             .HelpContext = 18150};
constexpr TTypeInfo DPotiInfo{.ClassName = "TBTDPoti",
                              .Prefix = "DPT",
                              .Caption = "Einsteller digital\r(Potentiometer)",
                              .CaptionEn = "Adjustor digital\r(Potentiometer)",
                              .Outputs = 8,
                              .HelpContext = 18110};
constexpr TTypeInfo SliderInfo{.ClassName = "TBTSlider",
                               .Prefix = "SR",
                               .Caption = "Einsteller analog\r(Schieber)",
                               .CaptionEn = "Adjustor analogue\r(Slider)",
                               .Outputs = 1,
                               .HelpContext = 18155};
constexpr TTypeInfo DSliderInfo{.ClassName = "TBTDSlider",
                                .Prefix = "DSR",
                                .Caption = "Einsteller digital\r(Schieber)",
                                .CaptionEn = "Slider (digital)",
                                .Outputs = 8,
                                .HelpContext = 18115};

// A resistor sign, lying or upright, with a wiper: an arrow across it for the
// knob, a short one onto it for the slider.
void PaintResistor(const TIOBauteil& c, TCanvas& canvas, bool upright, bool crossed) {
  // An upright symbol is moved 12 up, and its half sizes swap: lying the body is 50 by 20, upright
  // 20 by 50.
  const int cx = (c.Body.Left + c.Body.Right) / 2, cy = (c.Body.Top + c.Body.Bottom) / 2 - (upright ? 12 : 0);
  const int hw = upright ? 10 : 25, hh = upright ? 25 : 10;
  canvas.Pen = {c.Selected ? clRed : clBlack, 2, psSolid, pmCopy};
  canvas.Brush = {clWhite, bsSolid};
  if (upright) {
    // The lead runs 10 past each end of the body, and the body is drawn over it with a white
    // brush.
    canvas.MoveTo(cx, cy - hh - 10);
    canvas.LineTo(cx, cy + hh + 10);
  } else {
    canvas.MoveTo(cx - hw - 10, cy);
    canvas.LineTo(cx + hw + 10, cy);
  }
  canvas.Rectangle(cx - hw, cy - hh, cx + hw, cy + hh);
  // The knob's arrow is a 40 by 40 diagonal with two barbs at its upper-right end; the slider
  // wiper below is skipped.
  if (crossed) {
    canvas.MoveTo(cx - 20, cy + 20);
    canvas.LineTo(cx + 20, cy - 20);
    canvas.MoveTo(cx + 20, cy - 20);
    canvas.LineTo(cx + 10, cy - 18);
    canvas.MoveTo(cx + 20, cy - 20);
    canvas.LineTo(cx + 18, cy - 10);
    return;
  }
  // Wiper from above, its tip on the resistor.
  const int tipY = cy - hh;
  // A 16-long stem ending on the top edge, with a head 5 wide and 6 high; lying, hh = 10 puts the
  // tip at cy - 10.
  canvas.MoveTo(cx, tipY - 16);
  canvas.LineTo(cx, tipY);
  canvas.MoveTo(cx - 5, tipY - 6);
  canvas.LineTo(cx, tipY);
  canvas.LineTo(cx + 5, tipY - 6);
}

void PaintDigitalRange(const TIOBauteil& c, TCanvas& canvas) {
  canvas.Font.Color = clGray;
  // Labels the digital range 0..255 near the bottom of the body.
  canvas.TextOut((c.Body.Left + c.Body.Right) / 2 - 28, c.Body.Bottom - 24, QStringLiteral("h00...hFF"));
}

template <class E> E* ElementOf(const TIOBauteil& c) {
  // The element is cast first to TFP_Element and then down to E, so E must be the element class
  // the component's constructor names.
  return static_cast<E*>(static_cast<TFP_Element*>(c.Element));
}

} // namespace

void TBTAnalogAdjustor::SetOutputNames() { ClearLabels(Outputs); }

void TBTAnalogAdjustor::Calculate() {
  if (!Element) return;
  const double v = Value();
  // last_ starts at 1e-8, so an element standing at 0 still drives the output in the first step (0
  // != 1e-8).
  if (v == last_) return;
  SetOutputValue(0, v);
  last_ = v;
}

// Set back at every start, so the first value is driven again.
void TBTAnalogAdjustor::Reset() { last_ = 1e-8; }

void TBTDigitalAdjustor::SetOutputNames() {
  // Output 0 is named D7 and output 7 D0, so the most significant bit comes first.
  for (int i = 0; i < 8; ++i)
    Outputs[size_t(i)].Name = QStringLiteral("D%1").arg(7 - i);
}

void TBTDigitalAdjustor::Calculate() {
  if (!Element) return;
  // Only the low eight bits are driven; Round saturates and gives 0 for NaN.
  const int v = int(Round(Value()) & 0xFF);
  // last_ = -1 never equals a value in 0..255, so the first step always drives.
  if (v == last_) return;
  for (int bit = 0; bit < 8; ++bit)
    SetOutputBool(7 - bit, (v >> bit) & 1);
  last_ = v;
}

// Forgotten at every start, so the first step drives all outputs, inverted ones too.
void TBTDigitalAdjustor::Reset() { last_ = -1; }

// Lying, with the crossed arrow.
TBTPoti::TBTPoti() : TBTAnalogAdjustor(PotiInfo, "TPoti") { Describe(); }
double TBTPoti::Value() const { return ElementOf<TPoti>(*this)->GetWert(); }
void TBTPoti::Paint(TCanvas& canvas) {
  TBTTyped::Paint(canvas);
  PaintResistor(*this, canvas, false, true);
}

// The same element class as the analog knob; only the eight outputs and the digital mode set in
// ElementBound differ.
TBTDPoti::TBTDPoti() : TBTDigitalAdjustor(DPotiInfo, "TPoti") { Describe(); }
void TBTDPoti::ElementBound() { static_cast<TPoti*>(FrontElement())->SetDigital(true); }
double TBTDPoti::Value() const { return ElementOf<TPoti>(*this)->GetWert(); }
void TBTDPoti::Paint(TCanvas& canvas) {
  TBTTyped::Paint(canvas);
  PaintResistor(*this, canvas, true, true);
  PaintDigitalRange(*this, canvas);
}

TBTSlider::TBTSlider() : TBTAnalogAdjustor(SliderInfo, "TSlider") { Describe(); }
// The slider element gives its value through Wert() instead of GetWert().
double TBTSlider::Value() const { return ElementOf<TSlider>(*this)->Wert(); }
void TBTSlider::Paint(TCanvas& canvas) {
  TBTTyped::Paint(canvas);
  PaintResistor(*this, canvas, false, false);
}

TBTDSlider::TBTDSlider() : TBTDigitalAdjustor(DSliderInfo, "TSlider") { Describe(); }
void TBTDSlider::ElementBound() { static_cast<TSlider*>(FrontElement())->SetBisteDigital(true); }
double TBTDSlider::Value() const { return ElementOf<TSlider>(*this)->Wert(); }
void TBTDSlider::Paint(TCanvas& canvas) {
  TBTTyped::Paint(canvas);
  // Upright, with the wiper and no arrow.
  PaintResistor(*this, canvas, true, false);
  PaintDigitalRange(*this, canvas);
}
