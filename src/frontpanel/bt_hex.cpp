// HEX selector and display components.
#include "frontpanel/bt_hex.h"

#include "frontpanel/fp_hex.h"

namespace {

// This component has four outputs and no inputs.
constexpr TTypeInfo HexInputInfo{.ClassName = "TBTHexInput",
                                 .Prefix = "HI",
                                 .Caption = "Einsteller\rhexadezimal",
                                 .CaptionEn = "HEX selector",
                                 .Outputs = 4,
                                 .HelpContext = 18120};

constexpr TTypeInfo HexDisplayInfo{.ClassName = "TBTHexDisplay",
                                   .Prefix = "HD",
                                   .Caption = "HEX-Display",
                                   .CaptionEn = "HEX display",
                                   .Inputs = 4,
                                   .HelpContext = 18040};

} // namespace

TBTHexInput::TBTHexInput() : TBTFront(HexInputInfo, "THexInput") { Describe(); }

void TBTHexInput::SetOutputNames() {
  // The names count down, so with four outputs k = 0 is "D3" and k = 3 is "D0".
  for (int k = 0; k < OutputCount; ++k)
    Outputs[size_t(k)].Name = QStringLiteral("D%1").arg(OutputCount - 1 - k);
}

void TBTHexInput::Paint(TCanvas& canvas) {
  TBTTyped::Paint(canvas);
  PaintBodyText(*this, canvas, QStringLiteral("HEX"), 24);
}

// Output 1 is "D3": bit 3 of the value.
void TBTHexInput::Calculate() {
  if (!Element) return;
  const int32_t v = static_cast<THexInput*>(FrontElement())->Stand();
  // An unchanged value writes nothing, so outputs change only when the selector is turned.
  if (v == last_) return;
  for (int bit = 0; bit < 4; ++bit)
    SetOutputBool(3 - bit, (v >> bit) & 1);
  last_ = v;
}

// The outputs were cleared at the start; an inverted one must be written even
// when the value is the one remembered.
void TBTHexInput::Reset() { last_ = -1; }

TBTHexDisplay::TBTHexDisplay() : TBTFront(HexDisplayInfo, "THexDisplay") { Describe(); }

void TBTHexDisplay::SetInputNames() { NumberPins(Inputs, 0, InputCount, "E"); }

void TBTHexDisplay::Paint(TCanvas& canvas) {
  TBTTyped::Paint(canvas);
  PaintBodyText(*this, canvas, QStringLiteral("HEX"), 24);
}

void TBTHexDisplay::Calculate() {
  // The four inputs are read before the element check, and the display is set in every step, not
  // only on change.
  const int v = int(InputWord(*this, 0, 4));
  if (!Element) return;
  static_cast<THexDisplay*>(FrontElement())->SetStand(v);
}

void TBTHexDisplay::Reset() {
  // At a start the display shows 0 until the first step writes the inputs.
  if (Element) static_cast<THexDisplay*>(FrontElement())->SetStand(0);
}
