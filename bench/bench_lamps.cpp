// Stepping a circuit whose display components drive 50 shown lamps from a signal
// that toggles every step, against the same circuit with no lamps behind them.
// Switching a lamp must cost the step next to nothing: painting comes later.
#include "bench_support.h"
#include "controls/iagaloled.h"
#include "core/grundbt.h"
#include "core/platine.h"
#include "core/segment.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

constexpr int kLamps = 50;

// Drives its output high and low on alternate steps.
class TBenchToggle final : public TGrundBT {
public:
  TBenchToggle() { SetOutputCount(1); }
  const char* ClassName() const override { return "TBenchToggle"; }
  void Calculate() override {
    high_ = !high_;
    SetOutputBool(0, high_);
  }

private:
  bool high_ = false;
};

// A display component as the front panel binds them: it writes its lamp only
// when its input changed.
class TBenchLampDriver final : public TGrundBT {
public:
  explicit TBenchLampDriver(TIAgaloLED* lamp) : lamp_(lamp) { SetInputCount(1); }
  const char* ClassName() const override { return "TBenchLampDriver"; }
  void Calculate() override {
    const bool on = GetInputBool(0);
    if (on == shown_) return;
    shown_ = on;
    if (lamp_) lamp_->SetLedOn(on);
  }
  bool Shown() const { return shown_; }

private:
  TIAgaloLED* lamp_;
  bool shown_ = false;
};

// Made on first use and kept to the end: destroyed among the static objects,
// it would outlive parts of Qt.
QApplication& App() {
  static int argc = 1;
  static char name[] = "bench_lamps";
  static char* argv[] = {name, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

// One toggle wired to 50 display components; with lamps, each has a lamp on a
// shown panel, painted once before the run.
struct Circuit {
  explicit Circuit(bool withLamps) {
    panel.resize(300, 100);
    // Lamps first, so that the components lie in memory alike in both circuits.
    std::vector<TIAgaloLED*> lamps(kLamps, nullptr);
    for (int k = 0; withLamps && k < kLamps; ++k) {
      lamps[k] = new TIAgaloLED(&panel);
      lamps[k]->move((k % 10) * 30, (k / 10) * 20);
    }
    auto toggle = std::make_unique<TBenchToggle>();
    const TPinRec* from = &toggle->Outputs[0];
    board.AddObject(std::move(toggle));
    for (int k = 0; k < kLamps; ++k) {
      auto driver = std::make_unique<TBenchLampDriver>(lamps[k]);
      driver->MoveBy({1000 + (k % 10) * 400 - driver->X, (k / 10) * 400 - driver->Y});
      const TPinRec* to = &driver->Inputs[0];
      last = driver.get();
      board.AddObject(std::move(driver));
      board.AddSegment({from->X, from->Y}, {to->X, to->Y});
      from = to;
    }
    panel.show();
    QCoreApplication::processEvents();
    board.StartSimulation();
  }

  // The signal must reach the far end of the wire.
  bool Works() {
    board.SimulationStep();
    const bool before = last->Shown();
    board.SimulationStep();
    return last->Shown() != before;
  }

  QApplication& app = App(); // before any widget
  QWidget panel;
  TPlatine board;
  TBenchLampDriver* last = nullptr;
};

void StepCircuit(benchmark::State& state, bool withLamps) {
  Circuit circuit(withLamps);
  if (!circuit.Works()) state.SkipWithError("the signal does not reach the last display");
  for (auto _ : state)
    circuit.board.SimulationStep();
  state.SetItemsProcessed(state.iterations());
}

void BM_Step50DisplaysWithoutLamps(benchmark::State& state) { StepCircuit(state, false); }
BENCHMARK(BM_Step50DisplaysWithoutLamps);

void BM_Step50DisplaysWithLamps(benchmark::State& state) { StepCircuit(state, true); }
BENCHMARK(BM_Step50DisplaysWithLamps);

// Both circuits in alternating batches, so that a busy machine slows both alike;
// "kept" is the share of the step rate that the circuit keeps with its lamps,
// the median of the pairs of batches with its spread.
void BM_StepRateKeptWithLamps(benchmark::State& state) {
  Circuit without(false), with(true);
  if (!without.Works() || !with.Works()) state.SkipWithError("the signal does not reach the last display");
  constexpr int kBatch = 4000;
  TPairedBatches batches;
  for (auto _ : state)
    batches.Run([&](int side) {
      TPlatine& board = (side == 0 ? with : without).board;
      for (int i = 0; i < kBatch; ++i)
        board.SimulationStep();
    });
  state.counters["ns_without"] = batches.MedianSeconds(1, kBatch) * 1e9;
  state.counters["ns_with"] = batches.MedianSeconds(0, kBatch) * 1e9;
  batches.Report(state, "kept"); // time without over time with
}
BENCHMARK(BM_StepRateKeptWithLamps)->Unit(benchmark::kMillisecond);

} // namespace
