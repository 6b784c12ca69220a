// What a hardware component adds to a step: the parallel port on the simulated
// port backend and a serial receiver whose port is closed, against a plain loop
// that does the parallel port's register work directly.
#include "hardware/bt_hardware.h"
#include "hardware/portio.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <vector>

namespace {

void Inputs(TBTHardware& hw, std::vector<Extended>& cells) {
  cells.assign(size_t(hw.InputCount), 5.0L);
  for (int i = 0; i < hw.InputCount; ++i)
    hw.InputCells[i] = &cells[size_t(i)];
}

void BM_ParallelPortSimulated(benchmark::State& state) {
  RegisterHardwareClasses();
  TSimulatedPorts ports;
  SetPortBackend(&ports);
  TBTHardware hw(QStringLiteral("TBTLPT"));
  hw.Device()->Address = 0x378;
  hw.Device()->AddressChanged();
  std::vector<Extended> cells;
  Inputs(hw, cells);
  hw.Reset();
  for (auto _ : state) {
    cells[3] = cells[3] == 5.0L ? 0.0L : 5.0L;
    hw.Calculate();
  }
  hw.SimStop();
  ResetPortAccess();
  SetPortBackend(nullptr);
}
BENCHMARK(BM_ParallelPortSimulated);

void BM_SerialReceiverClosedPort(benchmark::State& state) {
  RegisterHardwareClasses();
  TBTHardware hw(QStringLiteral("TBTCOM_ReceiveValue"));
  std::vector<Extended> cells;
  Inputs(hw, cells);
  hw.Reset();
  for (auto _ : state) {
    cells[0] = cells[0] == 5.0L ? 0.0L : 5.0L;
    hw.Calculate();
  }
  hw.SimStop();
}
BENCHMARK(BM_SerialReceiverClosedPort);

// The parallel port's work without the component: 11 levels to two registers, 5 status bits back.
void BM_ReferenceRegisterLoop(benchmark::State& state) {
  std::vector<Extended> in(11, 5.0L), out(5, 0.0L);
  uint8_t registers[3] = {0, 0x80, 0};
  for (auto _ : state) {
    in[3] = in[3] == 5.0L ? 0.0L : 5.0L;
    uint8_t data = 0;
    for (int i = 0; i < 8; ++i)
      if (in[size_t(i)] > 2.5L) data |= uint8_t(1u << i);
    registers[0] = data;
    registers[2] = uint8_t((registers[2] & 0xF0) | (in[8] > 2.5L ? 0 : 2) | (in[9] > 2.5L ? 4 : 0) |
                           (in[10] > 2.5L ? 0 : 8));
    for (int i = 0; i < 5; ++i)
      out[size_t(i)] = (registers[1] >> (i + 3)) & 1 ? 5.0L : 0.0L;
    benchmark::DoNotOptimize(registers);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_ReferenceRegisterLoop);

} // namespace
