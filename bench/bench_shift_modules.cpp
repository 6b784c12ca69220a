// What a Kolter shift-register device adds to a step when its port is not
// there (target: under a microsecond): the component's step against the same
// loop without it, in paired batches. The inputs change every step, so output
// groups see a new word each time; input-only devices have nothing to change.
#include "bench_support.h"
#include "devices/kolterusb.h"
#include "hardware/bt_hardware.h"
#include "hardware/cate.h"

#include <QCoreApplication>
#include <vector>

namespace {

const char* const Types[] = {"TBTVModul",      "TBTVModulUSB",   "TBTxcomUSB",       "TBTVModulAD",
                             "TBTVModulADUSB", "TBTUSB_Counter", "TBT_USB_DAC",      "TBT_USB_IO",
                             "TBT_USB_Proto",  "TBT_USB_AD",     "TBT_USB_Opto4_In", "TBT_USB_Opto4_Out"};
constexpr int AbsentCom = 7;
constexpr int Steps = 2000;

void BM_ShiftModuleOnAbsentPort(benchmark::State& state) {
  RegisterHardwareClasses();
  RegisterShiftModuleDevices();
  SetComDevicePath(AbsentCom, QStringLiteral("/nonexistent/kestra-bench-tty"));
  const char* type = Types[state.range(0)];
  state.SetLabel(type);
  TBTHardware hw{QLatin1String(type)};
  TIOInterface& device = *hw.Device();
  if (auto* serial = dynamic_cast<TSerialInterface*>(&device))
    SetComPort(*serial, AbsentCom);
  else
    device.Address = AbsentCom;
  device.AddressChanged();
  std::vector<Extended> cells(size_t(hw.InputCount), 0.0L);
  for (int i = 0; i < hw.InputCount; ++i)
    hw.InputCells[i] = &cells[size_t(i)];
  hw.Reset();
  int64_t changes = 0;
  const auto toggle = [&](int step) {
    for (Extended& cell : cells)
      cell = step & 1 ? 5.0L : 0.0L;
    changes += !cells.empty();
  };
  TPairedBatches batches;
  for (auto _ : state)
    batches.Run([&](int side) {
      for (int step = 0; step < Steps; ++step) {
        toggle(step);
        if (side) hw.Calculate();
        benchmark::DoNotOptimize(cells.data());
      }
    });
  hw.SimStop();
  const double added = batches.MedianSeconds(1, Steps) - batches.MedianSeconds(0, Steps);
  state.counters["added_us"] = added * 1e6;
  state.counters["input_changes"] = double(changes);
  ClearComPorts();
  SetComDevicePath(AbsentCom, QString());
}
BENCHMARK(BM_ShiftModuleOnAbsentPort)->DenseRange(0, 11);

} // namespace
