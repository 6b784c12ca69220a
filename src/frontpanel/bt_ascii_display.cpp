// ASCII display component: clocking characters into the element.
#include "frontpanel/bt_ascii_display.h"

#include "frontpanel/fp_ascii_display.h"

namespace {

// Ten inputs in a fixed order: indices 0 to 7 carry the character code, 8 is the clock and 9 the
// active-low clear. SetInputNames and Calculate both rely on this order.
constexpr TTypeInfo AsciiDisplayInfo{.ClassName = "TBTASCII_Display",
                                     .Prefix = "ASCII",
                                     .Caption = "ASCII-Display",
                                     .Inputs = 10,
                                     .HelpContext = 18090};

} // namespace

TBTASCII_Display::TBTASCII_Display() : TBTFront(AsciiDisplayInfo, "TASCII_Display") { Describe(); }

void TBTASCII_Display::SetInputNames() {
  NumberPins(Inputs, 0, std::min(InputCount, 8), "D");
  // Indices 8 and 9 exist only when all ten inputs are present, so with fewer inputs only the data
  // pins get names.
  if (InputCount < 10) return;
  Inputs[8].Name = QStringLiteral("CLK");
  Inputs[9].Name = QStringLiteral("/CLR");
}

void TBTASCII_Display::Calculate() {
  if (!Element) return;
  const bool clock = GetInputBool(8);
  // A low "/CLR" takes priority over the clock: it empties the display and drops the latched code.
  // The clock level is still stored, so releasing "/CLR" while CLK is high does not produce a
  // rising edge.
  if (!GetInputBool(9)) {
    static_cast<TASCII_Display*>(FrontElement())->Clear();
    code_ = 0;
    clock_ = clock;
    return;
  }
  switch (TakeEdge(clock_, clock)) {
  case TEdge::Rising:
    code_ = uint8_t(InputWord(*this, 0, 8));
    break;
  case TEdge::Falling:
    // A code of 0 is never written. A rising edge with all data pins low therefore leads to no
    // character on the falling edge.
    if (code_ != 0) static_cast<TASCII_Display*>(FrontElement())->AddChar(code_);
    break;
  case TEdge::None:
    break;
  }
}

void TBTASCII_Display::Reset() {
  code_ = 0;
  // The stored clock starts low after a reset, so the first step compares the clock against a low
  // level.
  clock_ = 0;
  if (Element) static_cast<TASCII_Display*>(FrontElement())->Clear();
}

// A grey plate with "TXT".
void TBTASCII_Display::Paint(TCanvas& canvas) {
  TBTTyped::Paint(canvas);
  const int xc = (Body.Left + Body.Right) / 2, yc = (Body.Top + Body.Bottom) / 2;
  const TColor line = Selected ? clRed : NameColour;
  canvas.Pen = {line, 2, psSolid, pmCopy};
  canvas.Brush = {Selected ? clRed : clGray, bsSolid};
  canvas.Rectangle(xc - 35, yc - 27, xc + 35, yc + 5);
  canvas.Font = {QStringLiteral("ARIAL"), 32, fsBold, clSilver, 0};
  canvas.Brush.Style = bsClear;
  canvas.TextOut(xc - 25, yc - 27, QStringLiteral("TXT"));
}
