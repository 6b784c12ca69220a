// The step of 50 switch -> inverter -> LED rows whose nets never change, with
// the switches and LEDs bound to front-panel elements and without a panel:
// bound components must cost next to nothing while nothing changes. Reports the
// ratio with/without panel.
#include "components/bt_gates.h"
#include "components/registration.h"
#include "core/platine.h"
#include "frontpanel/binding.h"
#include "frontpanel/bt_front.h"
#include "frontpanel/design.h"
#include "frontpanel/registration.h"
#include "platform/stream.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <chrono>
#include <limits>

namespace {

constexpr int Rows = 50;

void EnsureApplication() {
  static int argc = 1;
  static char name[] = "bench";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(argc, argv);
    RegisterComponentClasses();
    RegisterFrontPanelClasses();
  }
}

template <class T> T& Add(TPlatine& board, int x, int y) {
  auto object = std::make_unique<T>();
  T& ref = *object;
  ref.MoveBy({x - ref.X, y - ref.Y});
  board.AddObject(std::move(object));
  return ref;
}

void Wire(TPlatine& board, const TPinRec& from, const TPinRec& to) {
  const TPoint a{from.X, from.Y}, b{to.X, to.Y}, corner{b.x, a.y};
  if (!(a == corner)) board.AddSegment(a, corner);
  if (!(corner == b)) board.AddSegment(corner, b);
}

void Bind(TDesign& design, TPlatine& board, TIOBauteil& component) {
  TMemoryStream flag;
  TWriter(flag).WriteBoolean(false);
  flag.SetPosition(0);
  TReader reader(flag);
  AddComponentElement(design, board, component, 3, reader);
}

// The rows; with a design the switches and LEDs get their elements.
void Build(TPlatine& board, TDesign* design) {
  for (int row = 0; row < Rows; ++row) {
    const int y = 300 + 600 * row;
    auto& inverter = Add<TBTInverter>(board, 900, y);
    auto& sw = Add<TBTSchalter>(board, 300, y);
    auto& led = Add<TBTLed>(board, 1500, y);
    if (design) {
      Bind(*design, board, sw);
      Bind(*design, board, led);
    }
    Wire(board, sw.Outputs[0], inverter.Inputs[0]);
    Wire(board, inverter.Outputs[0], led.Inputs[0]);
  }
  board.DeselectAll();
}

// One circuit: without a panel its components carry no elements.
struct Circuit {
  explicit Circuit(bool withPanel) {
    if (withPanel) BindBoardToDesign(board, design);
    Build(board, withPanel ? &design : nullptr);
    board.StartSimulation();
    design.Reset();
  }
  ~Circuit() { board.StopSimulation(); }
  // Widgets need the application first.
  struct ApplicationFirst {
    ApplicationFirst() { EnsureApplication(); }
  } application;
  TDesign design; // before the board: its components point into it
  TPlatine board;
};

// Both circuits in alternating blocks, so that a busy machine slows both alike;
// the fastest block of each gives its step time. "ratio" is the step time with
// the panel over the step time without it (the goal: at most 1.05).
void BM_PanelCostRatio(benchmark::State& state) {
  Circuit without(false), with(true);
  constexpr int Block = 2000;
  double best[2] = {std::numeric_limits<double>::max(), std::numeric_limits<double>::max()};
  for (auto _ : state)
    for (int k = 0; k < 2; ++k) {
      TPlatine& board = (k == 0 ? without : with).board;
      const auto start = std::chrono::steady_clock::now();
      for (int i = 0; i < Block; ++i)
        board.SimulationStep();
      const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
      best[k] = std::min(best[k], took.count() / Block);
    }
  state.counters["ns_without"] = best[0];
  state.counters["ns_with"] = best[1];
  state.counters["ratio"] = best[1] / best[0];
}
BENCHMARK(BM_PanelCostRatio)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace
