// Stepping 50 bound display components (10 each of meter, LED bar, light bar,
// HEX display and seven-segment display) on a shown front panel, fed by signals
// that change every step (or every 17th or 100th), against the same circuit and
// components with no elements behind them. The step only stores what it shows;
// the look is worked out and painted later.
#include "bench_support.h"
#include "core/grundbt.h"
#include "core/platine.h"
#include "frontpanel/bt_bars.h"
#include "frontpanel/bt_hex.h"
#include "frontpanel/bt_meter.h"
#include "frontpanel/bt_seg7.h"
#include "frontpanel/design.h"
#include "frontpanel/registration.h"

#include <QApplication>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

constexpr int kEach = 10;

// A new value every `hold` steps: an analog ramp 0..99 and a 7-bit count.
class TBenchSource final : public TGrundBT {
public:
  explicit TBenchSource(int hold) : hold_(hold) { SetOutputCount(8); }
  const char* ClassName() const override { return "TBenchSource"; }
  void Calculate() override {
    if (++steps_ < hold_) return;
    steps_ = 0;
    ++value_;
    SetOutputValue(0, Extended(value_ % 100));
    for (int bit = 0; bit < 7; ++bit)
      SetOutputBool(1 + bit, (value_ >> bit) & 1);
  }

private:
  int hold_, steps_ = 0, value_ = 0;
};

QApplication& App() {
  static int argc = 1;
  static char name[] = "bench_displays";
  static char* argv[] = {name, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication* app = [] {
    auto* a = new QApplication(argc, argv);
    RegisterFrontPanelClasses();
    return a;
  }();
  return *app;
}

// The source and 50 displays; with elements, each display has its element on
// a shown panel. The displays read the source's output cells directly.
struct Circuit {
  Circuit(bool withElements, int hold) {
    design.resize(900, 700);
    auto source = std::make_unique<TBenchSource>(hold);
    TBenchSource& src = *source;
    board.AddObject(std::move(source));
    std::vector<std::pair<TIOBauteil*, int>> displays; // component, first source pin
    auto add = [&](std::unique_ptr<TIOBauteil> c, int firstPin) {
      displays.emplace_back(c.get(), firstPin);
      board.AddObject(std::move(c));
    };
    for (int k = 0; k < kEach; ++k) {
      add(std::make_unique<TBTZeiger>(), 0);
      add(std::make_unique<TBTLedBar>(), 0);
      add(std::make_unique<TBTLeuchtbalken>(), 0);
      add(std::make_unique<TBTHexDisplay>(), 1);
      add(std::make_unique<TBT7Segment>(), 1);
    }
    // Elements after all components, so that the components lie in memory
    // alike in both circuits.
    for (size_t k = 0; withElements && k < displays.size(); ++k) {
      TIOBauteil& component = *displays[k].first;
      component.Element = design.AddElement(component.ElementClass);
      auto* element = static_cast<TFP_Element*>(component.Element);
      element->move(int(k % 10) * 85, int(k / 10) * 130);
      element->SetUserEdit(false);
    }
    design.show();
    QCoreApplication::processEvents();
    board.StartSimulation();
    if (withElements) design.Reset();
    for (auto [component, first] : displays)
      for (int i = 0; i < component->InputCount; ++i)
        component->InputCells[size_t(i)] = &src.OutputCells[size_t(first + i)];
    for (const Extended& cell : src.OutputCells)
      shown.Watch(&cell);
  }

  QApplication& app = App(); // before any widget
  TDesign design;
  TPlatine board;
  TChangeCounter shown; // what the displays read
};

// Both circuits in alternating batches, timed in this thread's processor time,
// so that a busy machine slows both alike. Between batches the event loop
// runs, which settles and paints the elements. "kept_percent" is the share of
// the step rate kept with elements, the median of the pairs with its spread.
void BM_StepRateKeptWithDisplays(benchmark::State& state) {
  const int hold = int(state.range(0));
  Circuit without(false, hold), with(true, hold);
  // A circuit standing still is skipped with an error; the loop then runs no batch.
  RequireChanges(
      state, with.shown, 2 * hold,
      [&] {
        without.board.SimulationStep();
        with.board.SimulationStep();
      },
      "shown_changes", "the signals the displays show do not change");
  constexpr int kBatch = 2000;
  TPairedBatches batches;
  for (auto _ : state) {
    batches.Run([&](int side) {
      TPlatine& board = (side == 0 ? with : without).board;
      for (int i = 0; i < kBatch; ++i)
        board.SimulationStep();
    });
    QCoreApplication::processEvents();
  }
  state.counters["ns_without"] = batches.MedianSeconds(1, kBatch) * 1e9;
  state.counters["ns_with"] = batches.MedianSeconds(0, kBatch) * 1e9;
  std::vector<double> kept = batches.Ratios();
  for (double& k : kept)
    k *= 100;
  TPairedBatches::ReportSpread(state, "kept_percent", kept);
}
BENCHMARK(BM_StepRateKeptWithDisplays)
    ->Arg(1)
    ->Arg(17)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

} // namespace
