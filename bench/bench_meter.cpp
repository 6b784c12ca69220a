// What a serial meter adds to a step while its meter is silent: rings of
// inverters that flip in every step, with and without a multimeter whose port
// is a pseudo-terminal nobody answers on. The step only reads the meter's last
// values and its error flag; the line is served by the meter's own timers,
// never inside a step. Reports the added nanoseconds per step and the ratio.
#include "bench_support.h"
#include "components/bt_gates.h"
#include "components/registration.h"
#include "core/platine.h"
#include "devices/dmm.h"
#include "devices/multimeter.h"
#include "hardware/bt_hardware.h"
#include "hardware/cate.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int Rows = 20;
constexpr int Com = 19;

void EnsureApplication() {
  static int argc = 1;
  static char name[] = "bench";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) {
    new QCoreApplication(argc, argv);
    RegisterComponentClasses();
    RegisterHardwareClasses();
    RegisterDmmDevices();
  }
}

void Segment(TPlatine& board, TPoint a, TPoint b) {
  if (!(a == b)) board.AddSegment(a, b);
}

TPoint Tip(const TPinRec& pin) { return {pin.X, pin.Y}; }

// Inverters whose output runs back to their input: each flips in every step.
std::vector<const Extended*> Build(TPlatine& board) {
  std::vector<const Extended*> cells;
  for (int row = 0; row < Rows; ++row) {
    const int y = 300 + 900 * row;
    auto object = std::make_unique<TBTInverter>();
    TBTInverter& inverter = *object;
    inverter.MoveBy({900 - inverter.X, y - inverter.Y});
    board.AddObject(std::move(object));
    const TPoint out = Tip(inverter.Outputs[0]), in = Tip(inverter.Inputs[0]);
    const TPoint right{out.x + 100, out.y}, down{out.x + 100, y + 450}, back{in.x - 100, y + 450},
        left{in.x - 100, in.y};
    Segment(board, out, right);
    Segment(board, right, down);
    Segment(board, down, back);
    Segment(board, back, left);
    Segment(board, left, in);
    cells.push_back(inverter.Outputs[0].Cell);
  }
  board.DeselectAll();
  return cells;
}

// A pseudo-terminal as the meter's COM port; its other end never answers.
class SilentLine {
public:
  SilentLine() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (master_ >= 0 && grantpt(master_) == 0 && unlockpt(master_) == 0)
      SetComDevicePath(Com, QString::fromLocal8Bit(ptsname(master_)));
  }
  ~SilentLine() {
    SetComDevicePath(Com, QString());
    if (master_ >= 0) close(master_);
  }

private:
  int master_ = -1;
};

struct Circuit {
  explicit Circuit(bool withMeter) {
    rings = Build(board);
    if (withMeter) {
      auto hw = CreateHardware(QStringLiteral("TBTDMM"));
      meter = hw.get();
      SetComPort(static_cast<TDMMInterface&>(*hw->Device()), Com);
      hw->MoveBy({3000 - hw->X, 300 - hw->Y});
      board.AddObject(std::move(hw));
    }
    board.StartSimulation();
  }
  ~Circuit() { board.StopSimulation(); }
  struct ApplicationFirst {
    ApplicationFirst() { EnsureApplication(); }
  } application;
  TPlatine board;
  std::vector<const Extended*> rings;
  TBTHardware* meter = nullptr;
};

// "ns_added" is the step time with the meter minus the time without it (the
// goal: below 1000), "ratio" the one over the other, each the median of pairs
// of alternating blocks.
void BM_SilentMeterCost(benchmark::State& state) {
  SilentLine line;
  Circuit without(false), with(true);
  if (!static_cast<TDMMInterface&>(*with.meter->Device()).Meter().Port().IsOpen()) {
    state.SkipWithError("the meter's port did not open");
    return;
  }
  TChangeCounter watch;
  for (const Extended* cell : with.rings)
    watch.Watch(cell);
  watch.Watch(&with.meter->OutputCells[0]);
  RequireChanges(
      state, watch, 100,
      [&] {
        without.board.SimulationStep();
        with.board.SimulationStep();
      },
      "ring_changes_per_100_steps", "the rings do not change: the circuit stands still");
  if (with.meter->OutputCells[0] != 5.0L) state.SkipWithError("the silent meter does not show ERR");
  constexpr int Block = 5000;
  TPairedBatches blocks;
  for (auto _ : state)
    blocks.Run([&](int side) {
      TPlatine& board = (side == 0 ? without : with).board;
      for (int i = 0; i < Block; ++i)
        board.SimulationStep();
    });
  std::vector<double> added;
  const std::vector<double> a = blocks.Seconds(0), b = blocks.Seconds(1);
  for (size_t k = 0; k < a.size(); ++k)
    added.push_back((b[k] - a[k]) / Block * 1e9);
  state.counters["ns_without"] = blocks.MedianSeconds(0, Block) * 1e9;
  state.counters["ns_with"] = blocks.MedianSeconds(1, Block) * 1e9;
  TPairedBatches::ReportSpread(state, "ns_added", added);
  blocks.Report(state, "ratio");
}
BENCHMARK(BM_SilentMeterCost)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
