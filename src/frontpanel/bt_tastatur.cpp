// ASCII input field component: the element's key on the outputs.
#include "frontpanel/bt_tastatur.h"

#include "frontpanel/fp_tastatur.h"

namespace {

// One input "/CLR" and nine outputs, "CLK" and D7..D0.
constexpr TTypeInfo TastaturInfo{.ClassName = "TBTTastatur",
                                 .Prefix = "KB",
                                 .Caption = "ASCII\rEingabe",
                                 .CaptionEn = "ASCII\rInput",
                                 .Inputs = 1,
                                 .Outputs = 9,
                                 .HelpContext = 18130};

} // namespace

TBTTastatur::TBTTastatur() : TBTFront(TastaturInfo, "TTastatur") { Describe(); }

void TBTTastatur::SetInputNames() {
  // Guarded, since a record may give fewer pins than the type description.
  if (InputCount > 0) Inputs[0].Name = QStringLiteral("/CLR");
}

void TBTTastatur::SetOutputNames() {
  if (OutputCount < 9) return;
  Outputs[0].Name = QStringLiteral("CLK");
  // Outputs 1..8 are named D7 down to D0.
  for (int k = 1; k < 9; ++k)
    Outputs[size_t(k)].Name = QStringLiteral("D%1").arg(8 - k);
}

// Output 0 is "CLK", then D7 down to D0: the held flag is bit 8 of the pattern.
void TBTTastatur::Calculate() {
  if (!Element) return;
  auto* field = static_cast<TTastatur*>(FrontElement());
  // For the held key 0x41 the pattern is 0x141: "CLK" high and D6 and D0 high.
  WriteOutputsOnChange(*this, written_, int32_t(field->TasteGedrueckt) << 8 | field->Taste);
  const bool clear = GetInputBool(0);
  // Clears on a falling edge of "/CLR", high in the previous step and low now.
  if (clear_ && !clear) field->Clear();
  clear_ = clear;
}

void TBTTastatur::Reset() {
  // clear_ = 1 makes an input already low at the first step clear the field; written_ = -1 differs
  // from any pattern the shift can build, so the first step writes all outputs.
  clear_ = 1;
  written_ = -1;
}

// A white plate with "ASCII".
void TBTTastatur::Paint(TCanvas& canvas) {
  TBTTyped::Paint(canvas);
  const int xc = (Body.Left + Body.Right) / 2, yc = (Body.Top + Body.Bottom) / 2;
  const TColor line = Selected ? clRed : NameColour;
  canvas.Pen = {line, 2, psSolid, pmCopy};
  canvas.Brush = {Selected ? clRed : clWhite, bsSolid};
  // A plate 100 wide and 40 high, above the centre.
  canvas.Rectangle(xc - 50, yc - 50, xc + 50, yc - 10);
  canvas.Font = {QStringLiteral("ARIAL"), 32, fsBold, clGray, 0};
  canvas.Brush.Style = bsClear;
  canvas.TextOut(xc - 35, yc - 45, QStringLiteral("ASCII"));
}
