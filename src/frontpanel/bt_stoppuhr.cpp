// Stopwatch component: edges, counting and the stopwatch symbol.
#include "frontpanel/bt_stoppuhr.h"

#include "frontpanel/fp_stoppuhr.h"

namespace {

// Three inputs, one output and WantsTick, so Tick drives the count.
constexpr TTypeInfo StopUhrInfo{.ClassName = "TBTStopUhr",
                                .Prefix = "Stp",
                                .Caption = "Stoppuhr",
                                .CaptionEn = "Stop watch",
                                .Inputs = 3,
                                .Outputs = 1,
                                .HelpContext = 18200,
                                .WantsTick = true};

} // namespace

TBTStopUhr::TBTStopUhr() : TBTFront(StopUhrInfo, "TStopUhr") { Describe(); }

void TBTStopUhr::SetInputNames() {
  Inputs[0].Name = QStringLiteral("|RUN");
  Inputs[1].Name = QStringLiteral("|STP");
  Inputs[2].Name = QStringLiteral("|RST");
}

void TBTStopUhr::SetOutputNames() { ClearLabels(Outputs); }

void TBTStopUhr::ElementBound() {
  auto* watch = static_cast<TStopUhr*>(FrontElement());
  // The element's menu calls the same methods as the falling edges of the inputs.
  watch->OnStart = [this] { StartWatch(); };
  watch->OnStop = [this] { StopWatch(); };
  watch->OnReset = [this] { ResetWatch(); };
}

void TBTStopUhr::StopWatch() {
  laeuft_ = false;
  halfTick_ = false;
}

// A full Reset: count zero, stopped, output 0.
void TBTStopUhr::ResetWatch() { Reset(); }

void TBTStopUhr::Reset() {
  if (Element) {
    auto* watch = static_cast<TStopUhr*>(FrontElement());
    watch->Zehntel = 0;
    watch->DrawTime();
  }
  halfTick_ = false;
  laeuft_ = false;
  // Runs even without an element, so the output always starts at 0.
  SetOutputValue(0, 0.0L);
}

void TBTStopUhr::Calculate() {
  // Each of the three edges is taken in every step, whether or not it is used.
  const TEdge run = TakeEdge(levels_[0], GetInputBool(0));
  const TEdge stop = TakeEdge(levels_[1], GetInputBool(1));
  const TEdge reset = TakeEdge(levels_[2], GetInputBool(2));
  // Applied in this order, so when run and stop fall in the same step the watch ends stopped, and
  // a reset in that step clears it too.
  if (run == TEdge::Falling) StartWatch();
  if (stop == TEdge::Falling) StopWatch();
  if (reset == TEdge::Falling) ResetWatch();
}

void TBTStopUhr::Tick() {
  // halfTick_ alternates, so with 50 ms ticks the count advances every 100 ms, one tenth.
  if (!laeuft_) return;
  if (halfTick_ && Element) {
    auto* watch = static_cast<TStopUhr*>(FrontElement());
    ++watch->Zehntel;
    watch->DrawTime();
    // Tenths become seconds: Zehntel = 25 drives 2.5.
    SetOutputValue(0, Extended(watch->Zehntel) / 10.0L);
  }
  // Toggles even without an element, keeping the rhythm.
  halfTick_ = !halfTick_;
}

void TBTStopUhr::Paint(TCanvas& canvas) {
  TBTTyped::Paint(canvas);
  const int xc = (Body.Left + Body.Right) / 2, yc = (Body.Top + Body.Bottom) / 2;
  const TColor pen = Selected ? clRed : clBlack;
  canvas.Pen = {pen, 3, psSolid, pmCopy};
  canvas.Brush = {clWhite, bsSolid};
  // A face 60 across, centred 14 above the body's centre.
  canvas.Ellipse(xc - 30, yc - 44, xc + 30, yc + 16);
  canvas.Brush = {pen, bsSolid};
  canvas.Ellipse(xc - 3, yc - 17, xc + 4, yc - 10);
  canvas.Pen = {pen, 2, psSolid, pmCopy};
  canvas.MoveTo(xc, yc - 14);
  canvas.LineTo(xc, yc - 40);
  canvas.MoveTo(xc, yc - 14);
  canvas.LineTo(xc + 20, yc - 14);
}
