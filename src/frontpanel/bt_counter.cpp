// Counter display component: edges, reset and the count output.
#include "frontpanel/bt_counter.h"

#include "frontpanel/fp_counter.h"

namespace {

constexpr TTypeInfo CounterInfo{.ClassName = "TBTCounter",
                                .Prefix = "CO",
                                .Caption = "Zähler",
                                .CaptionEn = "Counter",
                                .Inputs = 3,
                                .Outputs = 1,
                                .HelpContext = 18050};

} // namespace

TBTCounter::TBTCounter() : TBTFront(CounterInfo, "TCounter") { Describe(); }

void TBTCounter::SetInputNames() {
  static const char* const names[] = {"|UP", "|DN", "/RST"};
  for (int i = 0; i < std::min(InputCount, 3); ++i)
    Inputs[size_t(i)].Name = QLatin1String(names[i]);
}

void TBTCounter::SetOutputNames() {
  if (OutputCount > 0) Outputs[0].Name = QStringLiteral("Z");
}

// "Z" follows the count whoever changed it: the edges, the reset, the start
// value or the settings applied at the start of a run.
void TBTCounter::Calculate() {
  if (!Element) return;
  auto* counter = static_cast<TCounter*>(FrontElement());
  const bool up = GetInputBool(0), down = GetInputBool(1);
  if (GetInputBool(2)) {
    if (up_ && !up) counter->Increment();
    if (down_ && !down) counter->Decrement();
  } else {
    counter->SetCZaehlerstand(counter->StartValue);
  }
  up_ = up;
  down_ = down;
  const int32_t count = counter->CZaehlerstand();
  if (count == driven_) return;
  SetOutputValue(0, count);
  driven_ = count;
}

void TBTCounter::Reset() {
  up_ = down_ = 0;
  driven_ = -1;
  if (!Element) return;
  driven_ = static_cast<TCounter*>(FrontElement())->CZaehlerstand();
  SetOutputValue(0, driven_);
}

// Four white digit cells "0001" on a dark body.
void TBTCounter::Paint(TCanvas& canvas) {
  TBTTyped::Paint(canvas);
  const int xc = (Body.Left + Body.Right) / 2, yc = (Body.Top + Body.Bottom) / 2;
  canvas.Pen = {Selected ? clRed : clBlack, 1, psSolid, pmCopy};
  canvas.Brush = {TColor(0x404040), bsSolid};
  canvas.Rectangle(xc - 44, yc - 22, xc + 44, yc + 16);
  canvas.Font = {QStringLiteral("Arial"), 30, fsBold, clWhite, 0};
  canvas.Brush.Style = bsClear;
  const char* const digits[] = {"0", "0", "0", "1"};
  for (int i = 0; i < 4; ++i)
    canvas.TextOut(xc - 40 + 21 * i, yc - 20, QLatin1String(digits[i]));
}
