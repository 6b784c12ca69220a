// The cost of a y(t) recorder sampling 4 channels every millisecond beside a
// circuit of 1,025 inverters (25 ring oscillators of 41, odd, so that every gate
// flips in every step): the same board is
// stepped in alternating blocks with the recorder recording and stopped, the
// window system's messages let through every 17th step as the run loop does, so
// the sample clock ticks and the plot paints in between. Reports the share of
// step time the recording adds (goal below 1 %), measured as the median of the
// paired blocks, and the same share worked out from the cost of one sample tick
// (1,000 a second) and of one view update with its paint (10 a second), which
// the machine's other load disturbs far less.
#include "bench_support.h"
#include "bound_element.h"
#include "components/bt_gates.h"
#include "components/registration.h"
#include "core/platine.h"
#include "frontpanel/binding.h"
#include "frontpanel/design.h"
#include "frontpanel/registration.h"
#include "instruments/bt_graf.h"
#include "instruments/fp_graf.h"
#include "instruments/registration.h"

#include <QApplication>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <ctime>
#include <vector>

namespace {

constexpr int Rows = 25, PerRow = 41;
constexpr int BlockSteps = 20000;

void EnsureApplication() {
  static int argc = 1;
  static char name[] = "bench";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(argc, argv);
    RegisterComponentClasses();
    RegisterFrontPanelClasses();
    RegisterInstrumentClasses();
  }
}

template <class T> T& Add(TPlatine& board, int x, int y) {
  auto object = std::make_unique<T>();
  T& ref = *object;
  ref.MoveBy({x - ref.X, y - ref.Y});
  board.AddObject(std::move(object));
  return ref;
}

void Segment(TPlatine& board, TPoint a, TPoint b) {
  if (!(a == b)) board.AddSegment(a, b);
}

TPoint Tip(const TPinRec& pin) { return {pin.X, pin.Y}; }

struct Circuit {
  TDesign design;
  TPlatine board;
  TBTGraf* recorder = nullptr;
  const TPinRec* watched = nullptr; // the output all four channels record

  Circuit() {
    BindBoardToDesign(board, design);
    design.resize(800, 600);
    const TPinRec* first = nullptr;
    for (int row = 0; row < Rows; ++row) {
      const int y = 300 + 900 * row;
      std::vector<TBTInverter*> gates;
      for (int i = 0; i < PerRow; ++i)
        gates.push_back(&Add<TBTInverter>(board, 300 + 600 * i, y));
      for (int i = 0; i + 1 < PerRow; ++i)
        Segment(board, Tip(gates[size_t(i)]->Outputs[0]), Tip(gates[size_t(i + 1)]->Inputs[0]));
      // The ring closes below the row: down, back, up.
      const TPoint out = Tip(gates.back()->Outputs[0]), in = Tip(gates.front()->Inputs[0]);
      const TPoint down{out.x, y + 450}, back{in.x, y + 450};
      Segment(board, out, down);
      Segment(board, down, back);
      Segment(board, back, in);
      if (row == 0) first = watched = &gates.back()->Outputs[0];
    }
    recorder = &Add<TBTGraf>(board, 300 + 600 * PerRow + 600, 300);
    BindNewElement(design, board, *recorder);
    // All four channels on the first ring's last output.
    // Routed over a bend: moving the placed recorder level with the output would
    // leave the board's connections at the old pin places, and the wire would
    // land on |RUN and |STP, restarting the recording on every falling edge.
    const TPoint e1 = Tip(recorder->Inputs[2]), bend{(first->X + e1.x) / 2, first->Y};
    Segment(board, Tip(*first), bend);
    Segment(board, bend, {bend.x, e1.y});
    Segment(board, {bend.x, e1.y}, e1);
    for (int k = 2; k < 5; ++k)
      Segment(board, Tip(recorder->Inputs[size_t(k)]), Tip(recorder->Inputs[size_t(k + 1)]));
    board.DeselectAll();
    Graf().TimebaseIndex = 0; // 1 ms
    design.show();
  }
  TFPGraf& Graf() { return *static_cast<TFPGraf*>(static_cast<TFP_Element*>(recorder->Element)); }
};

// One block of steps with messages every 17th step; wall and thread seconds.
std::pair<double, double> Block(TPlatine& board) {
  const auto start = std::chrono::steady_clock::now();
  const double cpu = ThreadSeconds();
  for (int i = 1; i <= BlockSteps; ++i) {
    board.SimulationStep();
    if (i % 17 == 0) QCoreApplication::processEvents();
  }
  return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / BlockSteps,
          (ThreadSeconds() - cpu) / BlockSteps};
}

void BM_RecorderShareOfStepTime(benchmark::State& state) {
  EnsureApplication();
  Circuit c;
  c.board.StartSimulation();
  c.design.Reset();
  if (c.recorder->InputCells[0] || c.recorder->InputCells[1] || !c.recorder->InputCells[2]) {
    state.SkipWithError("the signal is not wired to E1 alone");
    return;
  }
  TChangeCounter watch;
  watch.Watch(c.watched->Cell);
  // A circuit standing still is skipped with an error; the loop then runs no block.
  RequireChanges(
      state, watch, 100, [&] { c.board.SimulationStep(); }, "recorded_changes_per_100_steps",
      "the signal the recorder records does not change");
  std::vector<double> with, without, withCpu, withoutCpu;
  int64_t samples = 0;
  for (auto _ : state) {
    c.recorder->StopRecording();
    const auto [w0, c0] = Block(c.board);
    without.push_back(w0);
    withoutCpu.push_back(c0);
    c.recorder->StartRecording();
    const auto [w1, c1] = Block(c.board);
    samples += int64_t(c.Graf().Channel(0).size());
    with.push_back(w1);
    withCpu.push_back(c1);
  }
  c.recorder->StopRecording();
  c.board.StopSimulation();
  // Each pair of neighbouring blocks gives one share; the median of them.
  const auto shares = [](const std::vector<double>& w, const std::vector<double>& wo) {
    std::vector<double> s;
    for (size_t i = 0; i < w.size(); ++i)
      s.push_back((w[i] - wo[i]) / wo[i] * 100);
    return s;
  };
  state.counters["step_us"] = Quantile(without, 0.5) * 1e6;
  state.counters["share_pct"] = Quantile(shares(with, without), 0.5);
  TPairedBatches::ReportSpread(state, "share_cpu_pct", shares(withCpu, withoutCpu));
  state.counters["samples_per_block"] = double(samples) / double(with.size());
}

double tickSeconds = 0;

// One tick of the sample clock: four samples, and the view every 100th tick.
void BM_SampleTick(benchmark::State& state) {
  EnsureApplication();
  Circuit c;
  c.board.StartSimulation();
  c.design.Reset();
  c.recorder->StartRecording();
  c.Graf().SampleClock().Stop();
  int n = 0;
  const double cpu = ThreadSeconds();
  for (auto _ : state) {
    c.recorder->SampleTimer();
    if (++n == MaxRecords - 1) {
      state.PauseTiming();
      c.recorder->StartRecording();
      c.Graf().SampleClock().Stop();
      n = 0;
      state.ResumeTiming();
    }
  }
  tickSeconds = (ThreadSeconds() - cpu) / double(state.iterations());
  c.recorder->StopRecording();
  c.board.StopSimulation();
}

// One view update of a recording at 1 ms (every 100th tick) with the paint it
// causes; with the tick's cost, the share of each second the recording takes.
void BM_ViewUpdateWithPaint(benchmark::State& state) {
  EnsureApplication();
  Circuit c;
  c.board.StartSimulation();
  c.design.Reset();
  c.recorder->StartRecording();
  c.Graf().SampleClock().Stop();
  QCoreApplication::processEvents();
  double spent = 0;
  int64_t updates = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (c.Graf().Channel(0).size() > size_t(MaxRecords) - 200) {
      c.recorder->StartRecording();
      c.Graf().SampleClock().Stop();
    }
    for (int k = 0; k < 100; ++k)
      for (int ch = 0; ch < 4; ++ch)
        c.Graf().AddSample(ch, std::sin(k * 0.1 + ch), double(c.Graf().Channel(0).size()) * 0.001);
    state.ResumeTiming();
    const double cpu = ThreadSeconds();
    c.Graf().UpdateView(100);
    QCoreApplication::processEvents();
    spent += ThreadSeconds() - cpu;
    ++updates;
  }
  const double update = spent / double(updates);
  state.counters["update_us"] = update * 1e6;
  state.counters["tick_ns"] = tickSeconds * 1e9;
  state.counters["share_of_second_pct"] = (1000 * tickSeconds + 10 * update) * 100;
  c.recorder->StopRecording();
  c.board.StopSimulation();
}

BENCHMARK(BM_RecorderShareOfStepTime)->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SampleTick)->MinTime(1.0);
BENCHMARK(BM_ViewUpdateWithPaint)->MinTime(1.0)->Unit(benchmark::kMicrosecond);

} // namespace
