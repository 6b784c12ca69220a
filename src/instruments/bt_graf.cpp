// Y(t) recorder component: edges, the sample clock and the symbol.
#include "instruments/bt_graf.h"

#include "instruments/fp_graf.h"
#include "platform/pascal.h"

#include <algorithm>

namespace {

// Six inputs: RUN and STP at pins 0 and 1, then the four channels at pins 2 to 5, which
// SampleTimer reads as 2 + c.
constexpr TTypeInfo GrafInfo{.ClassName = "TBTGraf",
                             .Prefix = "YT",
                             .Caption = "Y(t)-Schreiber",
                             .CaptionEn = "Y(t)-plotter",
                             .Inputs = 6,
                             .HelpContext = 18065};

} // namespace

TBTGraf::TBTGraf() : TBTFront(GrafInfo, "TFPGraf") { Describe(); }

TFPGraf* TBTGraf::Graf() const { return Element ? static_cast<TFPGraf*>(FrontElement()) : nullptr; }

void TBTGraf::SetInputNames() {
  // The loop stops at whichever is smaller, the pin count or the six names, so a component with
  // fewer pins is named only as far as it has pins.
  static const char* const names[6] = {"|RUN", "|STP", "E1", "E2", "E3", "E4"};
  for (size_t i = 0; i < Inputs.size() && i < 6; ++i)
    Inputs[i].Name = QLatin1String(names[i]);
}

void TBTGraf::ElementBound() {
  TFPGraf* graf = Graf();
  // Start, stop and timebase changes made on the front panel go through the same methods as the
  // edge inputs and the sample clock, so both paths share one state.
  graf->OnTimebaseChange = [this] { TimebaseChanged(); };
  graf->OnStart = [this] { StartRecording(); };
  graf->OnStop = [this] { StopRecording(); };
}

void TBTGraf::Reset() {
  ticks_ = 0;
  viewCounter_ = 0;
  running_ = false;
  run_ = stp_ = 0;
  for (int i = 0; i < 4; ++i)
    connected_[i] = InputCells[size_t(2 + i)] != nullptr;
  if (TFPGraf* graf = Graf()) {
    graf->SampleClock().Stop();
    // The front panel's interval is set back to the one taken at the last timebase change.
    graf->Dt = interval_;
    graf->ClearData();
    graf->SetRunning(false);
  }
}

void TBTGraf::SimStop() { StopRecording(); }

void TBTGraf::Calculate() {
  // Both edge memories are updated on every step, even when the edge is not used, so an edge is
  // never seen late. Stop is tested before start: if RUN and STP fall in the same step while
  // recording, the recording stops and then starts again.
  const TEdge run = TakeEdge(run_, GetInputBool(0));
  const TEdge stp = TakeEdge(stp_, GetInputBool(1));
  if (running_ && stp == TEdge::Falling) StopRecording();
  if (!running_ && run == TEdge::Falling) StartRecording();
}

void TBTGraf::TimebaseChanged() {
  if (TFPGraf* graf = Graf()) interval_ = graf->Dt;
  // This gives the number of samples per view update, for about one update every 0.1 s. For
  // example, an interval of 0.02 gives 5, while 0.5 rounds 0.2 to 0 and is raised to 1, so the
  // view is updated on every sample.
  divider_ = int(Round(0.1 / interval_));
  if (divider_ <= 0) divider_ = 1;
  // With the counter one short of the divider, the very next sample updates the view.
  viewCounter_ = divider_ - 1;
}

void TBTGraf::StartRecording() {
  TFPGraf* graf = Graf();
  if (!graf) return;
  // The edge memories belong to the step, not to the recording.
  const uint8_t run = run_, stp = stp_;
  Reset();
  run_ = run;
  stp_ = stp;
  graf->ApplyTimebase();
  // The clock period is in milliseconds, clamped to 1..1,800,000. For example, 0.1 s gives 100 ms,
  // and 0.0001 s rounds to 0 and becomes 1 ms.
  const int period = int(std::clamp<int64_t>(Round(interval_ * 1000), 1, 1'800'000));
  graf->SampleClock().Start(period, [this] { SampleTimer(); });
  running_ = true;
  graf->SetRunning(true);
}

void TBTGraf::StopRecording() {
  running_ = false;
  if (TFPGraf* graf = Graf()) {
    graf->SetRunning(false);
    graf->SampleClock().Stop();
  }
}

void TBTGraf::SampleTimer() {
  TFPGraf* graf = Graf();
  if (!graf || !running_) return;
  bool sampled = false;
  // The first sample after a start is at t = 0, because Reset cleared ticks_.
  const double t = graf->Dt * ticks_;
  for (int c = 0; c < 4; ++c)
    if (connected_[c]) {
      graf->AddSample(c, double(GetInputValue(2 + c)), t);
      sampled = true;
    }
  ++ticks_;
  if (++viewCounter_ >= divider_) {
    // With no channel connected, the counters still run but the view is not redrawn.
    if (sampled) graf->UpdateView(divider_);
    viewCounter_ = 0;
  }
}

void TBTGraf::Paint(TCanvas& canvas) {
  TBTTyped::Paint(canvas);
  // Everything is placed relative to the centre of the body: the title, two axes with arrowheads
  // (red while selected), and a red and a blue curve.
  const TRect& b = Body;
  const int cx = (b.Left + b.Right) / 2, cy = (b.Top + b.Bottom) / 2;
  canvas.Font.Name = QStringLiteral("Arial");
  canvas.Font.Height = 50;
  canvas.Font.Style = fsBold | fsItalic;
  canvas.Font.Color = RGB(0x80, 0x80, 0x80);
  canvas.Font.Escapement = 0;
  canvas.Brush.Style = bsClear;
  const QString text = QStringLiteral("Y( t )");
  canvas.TextOut(cx - canvas.TextWidth(text) / 2, b.Top + 8, text);
  const TColor pen = Selected ? clRed : clBlack;
  canvas.Pen = {pen, 3, psSolid, pmCopy};
  const int left = cx - 30, bottom = cy + 40, top = cy - 5, right = cx + 32;
  canvas.MoveTo(left, bottom);
  canvas.LineTo(left, top);
  canvas.MoveTo(left, bottom);
  canvas.LineTo(right, bottom);
  canvas.MoveTo(left - 5, top + 7);
  canvas.LineTo(left, top);
  canvas.LineTo(left + 5, top + 7);
  canvas.MoveTo(right - 7, bottom - 5);
  canvas.LineTo(right, bottom);
  canvas.LineTo(right - 7, bottom + 5);
  canvas.Pen = {clRed, 3, psSolid, pmCopy};
  canvas.MoveTo(left + 4, bottom - 10);
  canvas.LineTo(cx - 10, cy + 10);
  canvas.LineTo(cx + 5, cy + 25);
  canvas.LineTo(right - 4, cy + 5);
  canvas.Pen = {clBlue, 3, psSolid, pmCopy};
  canvas.MoveTo(left + 4, cy + 20);
  canvas.LineTo(cx - 5, cy + 30);
  canvas.LineTo(cx + 10, cy + 15);
  canvas.LineTo(right - 4, cy + 28);
}
