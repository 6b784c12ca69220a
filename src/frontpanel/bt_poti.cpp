// Knob components: symbols and what they take from the knob per step.
#include "frontpanel/bt_poti.h"

#include "frontpanel/fp_poti.h"

#include <cmath>

namespace {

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

// A resistor sign crossed by the wiper arrow, lying or upright.
void PaintResistor(const TIOBauteil& c, TCanvas& canvas, bool upright) {
  const int cx = (c.Body.Left + c.Body.Right) / 2, cy = (c.Body.Top + c.Body.Bottom) / 2 - (upright ? 12 : 0);
  const int hw = upright ? 10 : 25, hh = upright ? 25 : 10;
  canvas.Pen = {c.Selected ? clRed : clBlack, 2, psSolid, pmCopy};
  canvas.Brush = {clWhite, bsSolid};
  if (upright) {
    canvas.MoveTo(cx, cy - hh - 10);
    canvas.LineTo(cx, cy + hh + 10);
  } else {
    canvas.MoveTo(cx - hw - 10, cy);
    canvas.LineTo(cx + hw + 10, cy);
  }
  canvas.Rectangle(cx - hw, cy - hh, cx + hw, cy + hh);
  canvas.MoveTo(cx - 20, cy + 20);
  canvas.LineTo(cx + 20, cy - 20);
  canvas.MoveTo(cx + 20, cy - 20);
  canvas.LineTo(cx + 10, cy - 18);
  canvas.MoveTo(cx + 20, cy - 20);
  canvas.LineTo(cx + 18, cy - 10);
}

TPoti* Knob(const TIOBauteil& c) { return static_cast<TPoti*>(static_cast<TFP_Element*>(c.Element)); }

} // namespace

TBTPoti::TBTPoti() : TBTFront(PotiInfo, "TPoti") { Describe(); }

void TBTPoti::SetOutputNames() { ClearLabels(Outputs); }

void TBTPoti::Paint(TCanvas& canvas) {
  TBTTyped::Paint(canvas);
  PaintResistor(*this, canvas, false);
}

void TBTPoti::Calculate() {
  if (!Element) return;
  const double v = Knob(*this)->GetWert();
  if (v == last_) return;
  SetOutputValue(0, v);
  last_ = v;
}

void TBTPoti::Reset() { last_ = 1e-8; }

TBTDPoti::TBTDPoti() : TBTFront(DPotiInfo, "TPoti") { Describe(); }

void TBTDPoti::SetOutputNames() {
  for (int i = 0; i < 8; ++i)
    Outputs[size_t(i)].Name = QStringLiteral("D%1").arg(7 - i);
}

void TBTDPoti::Paint(TCanvas& canvas) {
  TBTTyped::Paint(canvas);
  PaintResistor(*this, canvas, true);
  canvas.Font.Color = clGray;
  canvas.TextOut((Body.Left + Body.Right) / 2 - 28, Body.Bottom - 24, QStringLiteral("h00...hFF"));
}

void TBTDPoti::Calculate() {
  if (!Element) return;
  const int v = int(std::lround(Knob(*this)->GetWert()));
  if (v == last_) return;
  for (int bit = 0; bit < 8; ++bit)
    SetOutputBool(7 - bit, (v >> bit) & 1);
  last_ = v;
}

// Forgotten at every start, so the first step drives all outputs, inverted ones too.
void TBTDPoti::Reset() { last_ = -1; }
