// Numeric input component: written only when the element takes a value over.
#include "frontpanel/bt_numinput.h"

#include "frontpanel/fp_numinput.h"

namespace {

// One output and no inputs; the English prefix is "NI" instead of "NE".
constexpr TTypeInfo NumEingabeInfo{.ClassName = "TBTNumEingabe",
                                   .Prefix = "NE",
                                   .PrefixEn = "NI",
                                   .Caption = "Numerisches\rEingabefeld",
                                   .CaptionEn = "Numeric\rinput",
                                   .Outputs = 1,
                                   .HelpContext = 18160};

} // namespace

TBTNumEingabe::TBTNumEingabe() : TBTFront(NumEingabeInfo, "TNumEingabe") { Describe(); }

void TBTNumEingabe::SetOutputNames() { Outputs[0].Name = QStringLiteral("A"); }

void TBTNumEingabe::Reset() {
  if (!Element) return;
  auto* element = static_cast<TNumEingabe*>(FrontElement());
  // The callback is installed again at every Reset; the output changes only when the element calls
  // OnSetWert, and the lambda holds this component, so it writes to this component's output 0.
  element->OnSetWert = [this](TNumEingabe& sender) { SetOutputValue(0, sender.Wert()); };
  // Called after the callback is set, so the value taken from the field's current text already
  // reaches "A".
  element->AcceptInput();
}

void TBTNumEingabe::Paint(TCanvas& canvas) {
  TBTTyped::Paint(canvas);
  const int xc = (Body.Left + Body.Right) / 2, yc = (Body.Top + Body.Bottom) / 2;
  canvas.Pen = {Selected ? clRed : clBlack, 1, psSolid, pmCopy};
  canvas.Brush = {clBlack, bsSolid};
  canvas.Rectangle(xc - 36, yc - 30, xc + 36, yc + 2);
  canvas.Font = {QStringLiteral("ARIAL"), 30, 0, clLime, 0};
  canvas.Brush.Style = bsClear;
  // A sample value in lime on the black plate.
  canvas.TextOut(xc - 32, yc - 30, QStringLiteral("1.471"));
}
