// What an A/D converter box on the serial port object adds to a step while its
// port is closed, against the same step loop without the device's work.
#include "bench_support.h"
#include "devices/registration.h"
#include "hardware/bt_hardware.h"
#include "hardware/serialinterface.h"

#include <QString>
#include <vector>

namespace {

constexpr int StepsPerBatch = 10'000;
constexpr int Batches = 40;

// Reports "added_us", the median microseconds a step of the device adds over the bare loop.
void AddedToAStep(benchmark::State& state, const char* type) {
  RegisterHardwareClasses();
  RegisterDeviceClasses();
  TBTHardware hw{QLatin1String(type)};
  hw.Reset(); // the device starts on no COM port: its port stays closed
  int64_t steps = 0;
  for (auto _ : state) {
    TPairedBatches batches;
    for (int b = 0; b < Batches; ++b)
      batches.Run([&](int side) {
        for (int i = 0; i < StepsPerBatch; ++i) {
          if (side == 1) hw.Calculate();
          ++steps;
          benchmark::DoNotOptimize(steps);
        }
      });
    state.counters["added_us"] =
        (batches.MedianSeconds(1, StepsPerBatch) - batches.MedianSeconds(0, StepsPerBatch)) * 1e6;
  }
  state.counters["steps"] = double(steps);
  hw.SimStop();
}

void BM_Serai18ClosedPort(benchmark::State& state) { AddedToAStep(state, "TBTSERAI18API"); }
void BM_Serai610ClosedPort(benchmark::State& state) { AddedToAStep(state, "TBTSERAI610API"); }
void BM_Serai812ClosedPort(benchmark::State& state) { AddedToAStep(state, "TBTSERAI812API"); }
void BM_Conrad8ClosedPort(benchmark::State& state) { AddedToAStep(state, "TBTConrad8_API"); }
void BM_Ads12ClosedPort(benchmark::State& state) { AddedToAStep(state, "TBTADS12_API"); }
BENCHMARK(BM_Serai18ClosedPort)->Iterations(1);
BENCHMARK(BM_Serai610ClosedPort)->Iterations(1);
BENCHMARK(BM_Serai812ClosedPort)->Iterations(1);
BENCHMARK(BM_Conrad8ClosedPort)->Iterations(1);
BENCHMARK(BM_Ads12ClosedPort)->Iterations(1);

} // namespace
