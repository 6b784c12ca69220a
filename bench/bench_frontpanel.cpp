// The step of 50 rows, each a switch on a ring of a NOR and two inverters that
// flips in every step while the switch is off, with an LED on the ring: with
// the switches and LEDs bound to front-panel elements and without a panel.
// A bound LED must cost the step next to nothing even when it changes in every
// step: painting comes later. Reports the ratio with/without panel.
#include "bench_support.h"
#include "bound_element.h"
#include "components/bt_gates.h"
#include "components/registration.h"
#include "core/platine.h"
#include "frontpanel/binding.h"
#include "frontpanel/bt_front.h"
#include "frontpanel/design.h"
#include "frontpanel/registration.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <vector>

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

void Segment(TPlatine& board, TPoint a, TPoint b) {
  if (!(a == b)) board.AddSegment(a, b);
}

TPoint Tip(const TPinRec& pin) { return {pin.X, pin.Y}; }

// The rows; with a design the switches and LEDs get their elements. Returns
// the cells of the ring outputs that drive the LEDs.
std::vector<const Extended*> Build(TPlatine& board, TDesign* design) {
  std::vector<TIOBauteil*> drivers;
  for (int row = 0; row < Rows; ++row) {
    const int y = 300 + 900 * row;
    auto& nor = Add<TBTNor>(board, 900, y);
    auto& first = Add<TBTInverter>(board, 1500, y);
    auto& second = Add<TBTInverter>(board, 2100, y);
    auto& sw = Add<TBTSchalter>(board, 300, y);
    auto& led = Add<TBTLed>(board, 2700, y);
    sw.MoveBy({0, nor.Inputs[0].Y - sw.Outputs[0].Y});
    led.MoveBy({0, second.Outputs[0].Y - led.Inputs[0].Y});
    if (design) {
      BindNewElement(*design, board, sw);
      BindNewElement(*design, board, led);
    }
    Segment(board, Tip(sw.Outputs[0]), Tip(nor.Inputs[0]));
    Segment(board, Tip(nor.Outputs[0]), Tip(first.Inputs[0]));
    Segment(board, Tip(first.Outputs[0]), Tip(second.Inputs[0]));
    Segment(board, Tip(second.Outputs[0]), Tip(led.Inputs[0]));
    // The ring closes below the row: down, back, up, and into the NOR's second input.
    const TPoint out = Tip(second.Outputs[0]), in = Tip(nor.Inputs[1]);
    const TPoint down{out.x + 100, y + 450}, back{in.x - 100, y + 450}, up{in.x - 100, in.y};
    Segment(board, out, {out.x + 100, out.y});
    Segment(board, {out.x + 100, out.y}, down);
    Segment(board, down, back);
    Segment(board, back, up);
    Segment(board, up, in);
    drivers.push_back(&second);
  }
  board.DeselectAll();
  std::vector<const Extended*> cells;
  for (TIOBauteil* d : drivers)
    cells.push_back(d->Outputs[0].Cell);
  return cells;
}

// One circuit: without a panel its components carry no elements.
struct Circuit {
  explicit Circuit(bool withPanel) {
    if (withPanel) BindBoardToDesign(board, design);
    lit = Build(board, withPanel ? &design : nullptr);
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
  std::vector<const Extended*> lit; // what the LEDs show
};

// Both circuits in alternating blocks, so that a busy machine slows both alike;
// "ratio" is the step time with the panel over the step time without it (the
// goal: at most 1.05), the median of the pairs of blocks with its spread.
void BM_PanelCostRatio(benchmark::State& state) {
  Circuit without(false), with(true);
  TChangeCounter watch;
  for (const Extended* cell : with.lit)
    watch.Watch(cell);
  // A circuit standing still is skipped with an error; the loop then runs no block.
  RequireChanges(
      state, watch, 100,
      [&] {
        without.board.SimulationStep();
        with.board.SimulationStep();
      },
      "led_changes_per_100_steps", "the LEDs do not change: the rings stand still");
  constexpr int Block = 2000;
  TPairedBatches blocks;
  for (auto _ : state)
    blocks.Run([&](int side) {
      TPlatine& board = (side == 0 ? without : with).board;
      for (int i = 0; i < Block; ++i)
        board.SimulationStep();
    });
  state.counters["ns_without"] = blocks.MedianSeconds(0, Block) * 1e9;
  state.counters["ns_with"] = blocks.MedianSeconds(1, Block) * 1e9;
  blocks.Report(state, "ratio");
}
BENCHMARK(BM_PanelCostRatio)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace
