// The main window's run loop, driven offscreen, against the bare step of the
// same circuit in this binary: "ratio" is the loop's step rate over the bare
// one. With the displays on, the wire levels and pin states of the board view
// are refreshed and painted as the user sees them, at the usual zoom or with
// the whole circuit in view.
#include "app/boardview.h"
#include "app/mainwindow.h"
#include "step_circuits.h"

#include <QAction>
#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <ctime>

namespace {

using namespace stepbench;

// The machine is shared: rates count the CPU time of this thread, not the wall clock.
double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Counts the steps; the last component of every circuit here.
class TStepCount final : public TGrundBT {
public:
  const char* ClassName() const override { return "TStepCount"; }
  void Calculate() override { ++Steps; }
  int64_t Steps = 0;
};

TForm1& Window() {
  static int argc = 1;
  static char name[] = "bench_runloop";
  static char* argv[] = {name, nullptr};
  static QTemporaryDir dir;
  if (!QCoreApplication::instance()) new QApplication(argc, argv);
  static TForm1* form = [] {
    auto* f = new TForm1(TStartOptions{dir.filePath("tessovar30"), {}, false});
    f->ShowAndStart();
    f->showNormal();
    f->resize(1600, 1000);
    return f;
  }();
  return *form;
}

void SetDisplay(TForm1& form, const char* name, bool on) {
  auto* action = form.findChild<QAction*>(QLatin1String(name));
  if (action->isChecked() != on) action->trigger();
}

// Steps per second of the bare step, without display.
double BareRate(TPlatine& board, TStepCount& count, double seconds) {
  board.StartSimulation();
  board.StepRate = 0;
  const int64_t first = count.Steps;
  const double start = CpuSeconds();
  double elapsed = 0;
  while (elapsed < seconds) {
    for (int k = 0; k < 1000; ++k)
      board.SimulationStep();
    elapsed = CpuSeconds() - start;
  }
  board.StopSimulation();
  return double(count.Steps - first) / elapsed;
}

// Steps per second of the run loop between 1.2 s and 2.2 s after the start,
// once the step rate is known and the displays refresh at their cadence.
double LoopRate(TForm1& form, TStepCount& count) {
  int64_t firstSteps = 0;
  double firstTime = 0;
  double rate = 0;
  QTimer::singleShot(1200, &form, [&] {
    firstSteps = count.Steps;
    firstTime = CpuSeconds();
  });
  QTimer::singleShot(2200, &form, [&] {
    rate = double(count.Steps - firstSteps) / (CpuSeconds() - firstTime);
    form.SB_StopClick();
  });
  form.StartSimulation();
  return rate;
}

enum TView { NoDisplay, DisplaysUsualZoom, DisplaysWholeCircuit };

void RunLoop(benchmark::State& state, void (*build)(TCircuit&), TView view) {
  TForm1& form = Window();
  TPlatine& board = form.RootBoard();
  board.Clear();
  TCircuit c(board);
  build(c);
  auto counter = std::make_unique<TStepCount>();
  TStepCount& count = *counter;
  board.AddObject(std::move(counter));
  board.DeselectAll();
  SetDisplay(form, "SB_HILO", view != NoDisplay);
  SetDisplay(form, "SB_Status", view != NoDisplay);
  TPlatineView& shown = form.CurrentView();
  if (view == DisplaysWholeCircuit) {
    shown.ZoomToObjects(false);
  } else {
    shown.SetZoom(5.0);
    shown.SetScroll(0, 0);
  }
  QCoreApplication::processEvents();

  double bare = 0, loop = 0;
  for (auto _ : state) {
    bare += BareRate(board, count, 0.3);
    loop += LoopRate(form, count);
  }
  const double n = double(state.iterations());
  state.counters["bare_steps_per_s"] = bare / n;
  state.counters["loop_steps_per_s"] = loop / n;
  state.counters["ratio"] = loop / bare;
  SetDisplay(form, "SB_HILO", false);
  SetDisplay(form, "SB_Status", false);
  board.Clear();
}

void Ring20(TCircuit& c) { BuildRing(c, 20); }
void Mixed1000(TCircuit& c) { BuildMixed(c, Gates, 1000); }

void BM_RunLoopRing20(benchmark::State& state) { RunLoop(state, Ring20, NoDisplay); }
void BM_RunLoop1000Gates(benchmark::State& state) { RunLoop(state, Mixed1000, NoDisplay); }
void BM_RunLoop1000GatesDisplays(benchmark::State& state) { RunLoop(state, Mixed1000, DisplaysUsualZoom); }
void BM_RunLoop1000GatesDisplaysWhole(benchmark::State& state) {
  RunLoop(state, Mixed1000, DisplaysWholeCircuit);
}
BENCHMARK(BM_RunLoopRing20)->Iterations(3)->Unit(benchmark::kSecond);
BENCHMARK(BM_RunLoop1000Gates)->Iterations(3)->Unit(benchmark::kSecond);
BENCHMARK(BM_RunLoop1000GatesDisplays)->Iterations(3)->Unit(benchmark::kSecond);
BENCHMARK(BM_RunLoop1000GatesDisplaysWhole)->Iterations(3)->Unit(benchmark::kSecond);

} // namespace
