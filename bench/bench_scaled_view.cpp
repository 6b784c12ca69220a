// The run loop of bench_runloop on a screen scaled to 200 %: the program sets
// QT_SCALE_FACTOR=2 before its application starts. "share_on", the step rate
// with the level display on over the rate with it off, is to stay what
// bench_runloop measures for the same circuit at a ratio of 1, since the view
// keeps its picture of the level display at any pixel ratio.
#include "run_loop.h"
#include "step_circuits.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

using namespace stepbench;

// The main window on the scaled screen; a row on any other skips with an error.
TForm1* ScaledWindow(benchmark::State& state) {
  qputenv("QT_SCALE_FACTOR", "2"); // read once, when the application starts
  TForm1& form = MainWindow("bench_scaled_view");
  const double ratio = form.CurrentView().viewport()->devicePixelRatio();
  state.counters["pixel_ratio"] = ratio;
  if (ratio == 2) return &form;
  state.SkipWithError("the view is not on a screen scaled to 200 %");
  return nullptr;
}

void Example(benchmark::State& state, const char* file) {
  if (TForm1* form = ScaledWindow(state)) ExampleLoop(state, *form, file);
}

void Ring21(TCircuit& c) { BuildRing(c, 21); }
void Mixed1000(TCircuit& c) { BuildMixed(c, Gates, 1000); }

// A circuit of bench_runloop's rows, at the usual zoom or whole in view.
void Circuit(benchmark::State& state, void (*build)(TCircuit&), TView view) {
  if (TForm1* form = ScaledWindow(state)) CircuitLoop(state, *form, build, view);
}

BENCHMARK_CAPTURE(Example, Zaehler, "Zaehler.prj")->Iterations(3)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(Circuit, Ring21, Ring21, UsualZoom)->Iterations(3)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(Circuit, Ring21Whole, Ring21, WholeCircuit)->Iterations(3)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(Circuit, 1000GatesWhole, Mixed1000, WholeCircuit)->Iterations(3)->Unit(benchmark::kSecond);

} // namespace
