// A ring of 1,001 inverters (odd, so every gate flips in every step) stepped
// bare and with an oscilloscope (trigger off, 1 ms per division) and a logic
// analyser (loop trigger, a sample every step) watching it. The two circuits
// run in alternating blocks, each timed by the thread's processor time; "kept"
// is the share of the bare step rate that the watched circuit keeps (goal: at
// least 0.90), the median of the pairs of blocks with its spread.
#include "bench_support.h"
#include "bound_element.h"
#include "components/registration.h"
#include "frontpanel/binding.h"
#include "frontpanel/design.h"
#include "instruments/analyser_window.h"
#include "instruments/bt_analyser.h"
#include "instruments/bt_scope.h"
#include "instruments/osc_window.h"
#include "instruments/registration.h"
#include "step_circuits.h"

#include <QApplication>
#include <QComboBox>
#include <benchmark/benchmark.h>

namespace {

constexpr int Gates = 1001;
constexpr int Block = 2000; // steps of one circuit before the other takes over

void EnsureApplication() {
  static int argc = 1;
  static char name[] = "bench";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(argc, argv);
    RegisterComponentClasses();
    RegisterInstrumentClasses();
  }
}

void Watch(TPlatine& board, const TPinRec& from, const TPinRec& to) {
  board.AddSegment({from.X, from.Y}, {to.X, to.Y});
}

void BM_RingWithScopeAndAnalyser(benchmark::State& state) {
  EnsureApplication();
  TDesign design; // outlives the boards, which remove their elements from it
  TPlatine bareBoard, watchedBoard;
  BindBoardToDesign(watchedBoard, design);
  stepbench::TCircuit bare(bareBoard), watched(watchedBoard);
  stepbench::BuildRing(bare, Gates);
  stepbench::BuildRing(watched, Gates);
  const int below = (Gates / watched.columns + 2) * watched.dy;
  auto& scope = PlaceBound<TBT_Scope>(design, watchedBoard, 300, below);
  auto& analyser = PlaceBound<TBT_Analyser>(design, watchedBoard, 1500, below);
  Watch(watchedBoard, watched.components[0]->Outputs[0], scope.Inputs[0]);
  Watch(watchedBoard, watched.components[501]->Outputs[0], scope.Inputs[1]);
  for (int i = 0; i < 8; ++i)
    Watch(watchedBoard, watched.components[size_t(i * 100)]->Outputs[0], analyser.Inputs[size_t(i)]);
  scope.Window()->SetTriggerIndex(0);
  scope.Window()->CB_TimeBase->setCurrentIndex(0);
  analyser.Window()->SetTriggerIndex(1);
  bare.Start();
  watched.Start();
  design.Reset();

  // The watched signals must move, or the instruments have nothing to draw.
  TChangeCounter watch;
  watch.Watch(watched.components[0]->Outputs[0].Cell);
  watch.Watch(watched.components[501]->Outputs[0].Cell);
  for (int i = 1; i < 8; ++i)
    watch.Watch(watched.components[size_t(i * 100)]->Outputs[0].Cell);
  const auto step = [&] {
    bareBoard.SimulationStep();
    watchedBoard.SimulationStep();
  };
  // A circuit standing still is skipped with an error; the loop then runs no block.
  RequireChanges(state, watch, 100, step, "watched_changes_per_100_steps",
                 "the signals the instruments watch do not change");

  TPairedBatches blocks;
  for (auto _ : state)
    blocks.Run([&](int side) {
      TPlatine& board = side == 0 ? watchedBoard : bareBoard;
      for (int k = 0; k < Block; ++k)
        board.SimulationStep();
    });
  state.counters["bare_us_per_step"] = blocks.MedianSeconds(1, Block) * 1e6;
  state.counters["watched_us_per_step"] = blocks.MedianSeconds(0, Block) * 1e6;
  blocks.Report(state, "kept"); // bare time over watched time
  bareBoard.StopSimulation();
  watchedBoard.StopSimulation();
}

BENCHMARK(BM_RingWithScopeAndAnalyser)->MinTime(3.0)->Unit(benchmark::kMillisecond);

} // namespace
