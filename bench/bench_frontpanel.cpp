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

double StepSeconds(bool withPanel, benchmark::State& state) {
  EnsureApplication();
  TDesign design;
  TPlatine board;
  if (withPanel) BindBoardToDesign(board, design);
  Build(board, withPanel ? &design : nullptr);
  board.StartSimulation();
  design.Reset();
  int64_t steps = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    board.SimulationStep();
    ++steps;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  board.StopSimulation();
  return steps ? seconds / double(steps) : 0.0;
}

double withoutPanel = 0.0;

void BM_WithoutPanel(benchmark::State& state) { withoutPanel = StepSeconds(false, state); }

void BM_WithPanel(benchmark::State& state) {
  const double with = StepSeconds(true, state);
  if (withoutPanel > 0.0) state.counters["ratio"] = with / withoutPanel;
}

BENCHMARK(BM_WithoutPanel)->MinTime(1.0);
BENCHMARK(BM_WithPanel)->MinTime(1.0);

} // namespace
