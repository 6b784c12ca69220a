// XY recorder component: edges, pen marker and the symbol.
#include "instruments/bt_xy.h"

#include "instruments/fp_xy.h"

#include <algorithm>

namespace {

// Four inputs: X, Y and the two edge inputs. WantsTick makes Tick run besides Calculate.
constexpr TTypeInfo XYInfo{.ClassName = "TBTXY",
                           .Prefix = "XY",
                           .Caption = "X/Y-Schreiber",
                           .CaptionEn = "X/Y plotter",
                           .Inputs = 4,
                           .HelpContext = 18070,
                           .WantsTick = true};

} // namespace

TBTXY::TBTXY() : TBTFront(XYInfo, "TFPXY") { Describe(); }

// Null while no front element is bound; Calculate and Tick both check it.
TFPXY* TBTXY::XY() const { return Element ? static_cast<TFPXY*>(FrontElement()) : nullptr; }

void TBTXY::SetInputNames() {
  static const char* const names[4] = {"Xin", "Yin", "|Add", "|RST"};
  // The bound keeps a component with fewer pins from indexing past Inputs, such as a three-input
  // record before LoadFromStream widens it.
  for (size_t i = 0; i < Inputs.size() && i < 4; ++i)
    Inputs[i].Name = QLatin1String(names[i]);
}

void TBTXY::CheckRecord(int inputs, int outputs, int64_t recordAt) const {
  CheckPinCounts(*this, inputs, outputs, 3, 4, 0, recordAt);
}

// Components stored before the reset input get it; their inversions stay.
void TBTXY::LoadFromStream(TReader& reader, int fileVersion) {
  TBTTyped::LoadFromStream(reader, fileVersion);
  if (InputCount != 3) return;
  // The flags are copied before SetInputCount and written back over the first entries, so the
  // three stored inversions survive whatever SetInputCount does to the vector.
  const std::vector<uint8_t> inverted = InputInverted;
  SetInputCount(4);
  std::copy(inverted.begin(), inverted.end(), InputInverted.begin());
}

void TBTXY::Reset() { add_ = rst_ = 0; }

void TBTXY::Calculate() {
  // Both edges are taken before the element check, so add_ and rst_ follow the inputs even without
  // an element, and no stale edge fires once an element appears.
  const TEdge add = TakeEdge(add_, GetInputBool(2));
  const TEdge rst = TakeEdge(rst_, GetInputBool(3));
  TFPXY* xy = XY();
  if (!xy) return;
  // Clearing comes first: falling edges on both inputs in one step leave just the new point.
  if (rst == TEdge::Falling) xy->ClearPoints();
  if (add == TEdge::Falling) xy->AddPoint(double(GetInputValue(0)), double(GetInputValue(1)));
}

void TBTXY::Tick() {
  if (TFPXY* xy = XY()) xy->SetPenMarker(double(GetInputValue(0)), double(GetInputValue(1)));
}

void TBTXY::Paint(TCanvas& canvas) {
  TBTTyped::Paint(canvas);
  const TRect& b = Body;
  const int cx = (b.Left + b.Right) / 2, cy = (b.Top + b.Bottom) / 2;
  canvas.Font.Name = QStringLiteral("Arial");
  canvas.Font.Height = 40;
  canvas.Font.Style = fsBold | fsItalic;
  canvas.Font.Color = RGB(0x80, 0x80, 0x80);
  canvas.Font.Escapement = 0;
  canvas.Brush.Style = bsClear;
  const QString text = QStringLiteral("X/Y");
  canvas.TextOut(cx - canvas.TextWidth(text) / 2, b.Top + 8, text);
  // The axes turn red while the component is selected.
  canvas.Pen = {Selected ? clRed : clBlack, 2, psSolid, pmCopy};
  canvas.MoveTo(cx - 28, cy + 10);
  canvas.LineTo(cx + 28, cy + 10);
  canvas.MoveTo(cx, cy - 12);
  canvas.LineTo(cx, cy + 38);
  canvas.Pen = {clYellow, 3, psSolid, pmCopy};
  canvas.MoveTo(cx - 24, cy + 34);
  canvas.LineTo(cx - 8, cy + 14);
  canvas.LineTo(cx + 6, cy + 4);
  canvas.LineTo(cx + 24, cy - 8);
}
