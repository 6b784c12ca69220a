// What a hardware component adds to a step. The parallel port (TBTLPT at 0x378)
// on the simulated port backend runs in alternating batches against the plain
// loop a careful engineer would write for the same register work: 11 input
// levels to the data and control registers, the status register's 5 bits back
// to output cells, straight on the simulated backend's register storage.
// "ratio" is the component's time over the plain loop's (the median of the
// pairs, with quartiles and extremes): 3 means the component costs three plain
// loops. Each step one input toggles and the status lines move; the two sides
// must agree on the registers and the outputs. A serial receiver whose port is
// closed is timed alone: it has no register work to compare with.
#include "bench_support.h"
#include "hardware/bt_hardware.h"
#include "hardware/portio.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <vector>

namespace {

constexpr int kBatch = 2000;
constexpr int kWatchSteps = 100;

bool Register() {
  static const bool registered = [] {
    RegisterHardwareClasses();
    return true;
  }();
  return registered;
}

// The port at its base on the simulated backend, started, its inputs on a plain
// array; `out` holds the plain loop's status levels in the device's order.
struct TLptRig {
  static constexpr uint16_t Base = 0x378;
  static constexpr int Inputs = 11, Outputs = 5;

  TLptRig() {
    SetPortBackend(&ports);
    hw.Device()->Address = Base;
    hw.Device()->AddressChanged();
    for (int i = 0; i < Inputs; ++i)
      hw.InputCells[size_t(i)] = &in[i];
    hw.Reset();
  }
  ~TLptRig() {
    hw.SimStop();
    ResetPortAccess();
    SetPortBackend(nullptr);
  }

  // Before step k on either side: one input toggles, the status lines take new levels.
  void Change() {
    in[next] = in[next] > 2.5L ? 0.0L : 5.0L;
    next = next == Inputs - 1 ? 0 : next + 1;
    reg[1] = uint8_t(reg[1] + 8);
  }
  void Reference() {
    uint8_t data = 0;
    for (int i = 0; i < 8; ++i)
      if (in[i] > 2.5L) data |= uint8_t(1u << i);
    reg[0] = data;
    reg[2] =
        uint8_t((reg[2] & 0xF0) | (in[8] > 2.5L ? 0 : 2) | (in[9] > 2.5L ? 4 : 0) | (in[10] > 2.5L ? 0 : 8));
    const uint8_t status = reg[1];
    for (int i = 0; i < 4; ++i)
      out[i] = (status >> (i + 3)) & 1 ? 5.0L : 0.0L;
    out[4] = status & 0x80 ? 0.0L : 5.0L;
  }
  // The component's outputs run opposite to the device's.
  bool OutputsAgree() const {
    for (int j = 0; j < Outputs; ++j)
      if (hw.OutputCells[size_t(Outputs - 1 - j)] != out[j]) return false;
    return true;
  }

  const bool registered = Register(); // before the component asks for its device
  TSimulatedPorts ports;
  uint8_t* reg = &ports.Registers[Base]; // data, status, control
  TBTHardware hw{QStringLiteral("TBTLPT")};
  Extended in[Inputs] = {5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5};
  Extended out[Outputs] = {};
  int next = 0;
};

void BM_ParallelPortSimulated(benchmark::State& state) {
  TLptRig rig;
  TChangeCounter watch;
  for (const Extended& cell : rig.hw.OutputCells)
    watch.Watch(&cell);
  int64_t dataChanges = 0;
  bool agree = true;
  const auto both = [&] {
    rig.Change();
    const uint8_t data = rig.reg[0];
    rig.hw.Calculate();
    if (rig.reg[0] != data) ++dataChanges;
    const uint8_t written[3] = {rig.reg[0], rig.reg[1], rig.reg[2]};
    rig.Reference();
    agree = agree && rig.OutputsAgree() && std::memcmp(written, rig.reg, 3) == 0;
  };
  if (!RequireChanges(state, watch, kWatchSteps, both, "output_changes_per_100_steps",
                      "the port's outputs do not change: it measures a port standing still"))
    return;
  state.counters["data_changes_per_100_steps"] = double(dataChanges);
  if (dataChanges == 0) {
    state.SkipWithError("the data register does not change: the component writes nothing");
    return;
  }
  if (!agree) {
    state.SkipWithError("the component and the plain loop disagree");
    return;
  }
  TPairedBatches turns;
  for (auto _ : state)
    turns.Run([&](int side) {
      if (side == 0)
        for (int n = 0; n < kBatch; ++n) {
          rig.Change();
          rig.Reference();
          benchmark::ClobberMemory();
        }
      else
        for (int n = 0; n < kBatch; ++n) {
          rig.Change();
          rig.hw.Calculate();
        }
    });
  turns.Report(state, "ratio"); // component time over plain-loop time
  state.counters["component_ns"] = turns.MedianSeconds(1, kBatch) * 1e9;
  state.counters["reference_ns"] = turns.MedianSeconds(0, kBatch) * 1e9;
}
BENCHMARK(BM_ParallelPortSimulated)->MinTime(0.5);

void BM_SerialReceiverClosedPort(benchmark::State& state) {
  Register();
  TBTHardware hw(QStringLiteral("TBTCOM_ReceiveValue"));
  std::vector<Extended> cells(size_t(hw.InputCount), 5.0L);
  for (int i = 0; i < hw.InputCount; ++i)
    hw.InputCells[size_t(i)] = &cells[size_t(i)];
  hw.Reset();
  for (auto _ : state) {
    cells[0] = cells[0] == 5.0L ? 0.0L : 5.0L;
    hw.Calculate();
  }
  hw.SimStop();
}
BENCHMARK(BM_SerialReceiverClosedPort);

} // namespace
