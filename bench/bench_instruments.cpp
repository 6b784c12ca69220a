// A ring of 1,000 inverters stepped bare and with an oscilloscope (trigger
// off, 1 ms per division) and a logic analyser (loop trigger, a sample every
// step) watching it. The two circuits run alternately in blocks and each is
// timed by the thread's processor time; "kept" is the share of the bare step
// rate that the watched circuit keeps (goal: at least 0.90).
#include "components/registration.h"
#include "frontpanel/binding.h"
#include "frontpanel/design.h"
#include "instruments/analyser_window.h"
#include "instruments/bt_analyser.h"
#include "instruments/bt_scope.h"
#include "instruments/osc_window.h"
#include "instruments/registration.h"
#include "platform/stream.h"
#include "step_circuits.h"

#include <QApplication>
#include <QComboBox>
#include <benchmark/benchmark.h>
#include <ctime>

namespace {

constexpr int Gates = 1000;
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

double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

template <class T> T& PlaceBound(TDesign& design, TPlatine& board, int x, int y) {
  auto object = std::make_unique<T>();
  T& c = *object;
  c.MoveBy({x - c.X, y - c.Y});
  board.AddObject(std::move(object));
  TMemoryStream flag;
  TWriter(flag).WriteBoolean(false);
  flag.SetPosition(0);
  TReader reader(flag);
  AddComponentElement(design, board, c, 3, reader);
  return c;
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

  double bareSeconds = 0, watchedSeconds = 0;
  int64_t blocks = 0;
  for (auto _ : state) {
    double t0 = ThreadSeconds();
    for (int k = 0; k < Block; ++k)
      bareBoard.SimulationStep();
    const double t1 = ThreadSeconds();
    for (int k = 0; k < Block; ++k)
      watchedBoard.SimulationStep();
    const double t2 = ThreadSeconds();
    bareSeconds += t1 - t0;
    watchedSeconds += t2 - t1;
    ++blocks;
  }
  const double steps = double(blocks) * Block;
  state.counters["bare_us_per_step"] = bareSeconds / steps * 1e6;
  state.counters["watched_us_per_step"] = watchedSeconds / steps * 1e6;
  state.counters["kept"] = bareSeconds / watchedSeconds;
  bareBoard.StopSimulation();
  watchedBoard.StopSimulation();
}

BENCHMARK(BM_RingWithScopeAndAnalyser)->MinTime(3.0)->Unit(benchmark::kMillisecond);

} // namespace
