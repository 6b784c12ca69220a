// What each serial device adds to a step when its box is silent and when its
// port cannot be opened (the relay cards and the M232 only the latter: a
// toggled relay is a frame to send, and the M232 waits for its box to answer): the circuit's own move (an
// input level that toggles every step) with the component's step and without it, in alternating batches. The
// figure is the added time per step.
#include "bench_support.h"
#include "devices/registration.h"
#include "hardware/bt_hardware.h"
#include "hardware/serialinterface.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <chrono>
#include <fcntl.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int SilentCom = 18, ClosedCom = 17;
constexpr int Batch = 2000;
constexpr double Limit = 1000.0; // nanoseconds a device may add to a step

void SetUp() {
  static int argc = 1;
  static char name[] = "bench_serial_devices";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
  RegisterHardwareClasses();
  RegisterDeviceClasses();
}

// The far end of a pseudo-terminal installed as the silent COM number; nobody answers.
class TSilentBox {
public:
  TSilentBox() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    grantpt(master_);
    unlockpt(master_);
    SetComDevicePath(SilentCom, QString::fromLocal8Bit(ptsname(master_)));
  }
  ~TSilentBox() {
    SetComDevicePath(SilentCom, QString());
    close(master_);
  }
  // The bytes the device sent so far.
  int Drain() {
    char buffer[256];
    int total = 0;
    ssize_t n;
    while ((n = read(master_, buffer, sizeof buffer)) > 0)
      total += int(n);
    return total;
  }
  void Send(const char* text) { (void)!write(master_, text, strlen(text)); }

private:
  int master_ = -1;
};

// Steps until the device's first output reads `value`; false after two seconds.
bool StepsUntil(TBTHardware& hw, Extended value) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  TIOPort& group = *hw.Device()->Ports.back();
  while (group.Pins[0]->Value != value) {
    if (std::chrono::steady_clock::now() > end) return false;
    hw.Calculate();
    QCoreApplication::processEvents();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}

void AddedToAStep(benchmark::State& state, const char* type, bool silent) {
  SetUp();
  TSilentBox box;
  SetComDevicePath(ClosedCom, QStringLiteral("/nonexistent/kestra-bench-port"));
  TBTHardware hw{QString::fromLatin1(type)};
  auto& device = static_cast<TSerialInterface&>(*hw.Device());
  SetComPort(device, silent ? SilentCom : ClosedCom);
  std::vector<Extended> cells(size_t(hw.InputCount) + 1, 0.0L);
  for (int i = 0; i < hw.InputCount; ++i)
    hw.InputCells[i] = &cells[size_t(i)];
  Extended& moving = cells[0]; // the first motor input where there is one
  hw.Reset();
  if (GetComm(device)->IsOpen() != silent) {
    state.SkipWithError(silent ? "the silent port did not open" : "the closed port opened");
    return;
  }
  const auto toggle = [&] { moving = moving == 0.0L ? 5.0L : 0.0L; };
  if (hw.InputCount > 0) {
    // The toggled level must reach the device, or the step measures a component standing still.
    TChangeCounter watch;
    watch.Watch(&hw.Device()->Ports[0]->Pins[0]->Value);
    if (!RequireChanges(
            state, watch, 100,
            [&] {
              toggle();
              hw.Calculate();
            },
            "motor_changes_per_100_steps", "the input level does not reach the device"))
      return;
  }
  TPairedBatches turns;
  for (auto _ : state)
    turns.Run([&](int side) {
      if (side == 0)
        for (int k = 0; k < Batch; ++k) {
          toggle();
          benchmark::DoNotOptimize(moving);
        }
      else
        for (int k = 0; k < Batch; ++k) {
          toggle();
          hw.Calculate();
        }
    });
  std::vector<double> added;
  const std::vector<double> without = turns.Seconds(0), with = turns.Seconds(1);
  for (size_t i = 0; i < with.size(); ++i)
    added.push_back((with[i] - without[i]) / Batch * 1e9);
  TPairedBatches::ReportSpread(state, "added_ns", added);
  if (silent) {
    // The silent line is live: frames went out, or a line sent now is read.
    const int sent = box.Drain();
    state.counters["bytes_sent"] = sent;
    const bool interface = hw.InputCount > 0;
    if (!interface) box.Send("V0109C4\r");
    if (interface ? sent == 0 : !StepsUntil(hw, 25.0L)) {
      state.SkipWithError("the device did not work on its open port");
      return;
    }
  }
  hw.SimStop();
  if (Quantile(added, 0.5) >= Limit) state.SkipWithError("the device adds a microsecond or more to a step");
}

BENCHMARK_CAPTURE(AddedToAStep, Temp16Silent, "TBTHT_Temp16", true)->MinTime(0.5);
BENCHMARK_CAPTURE(AddedToAStep, Temp16Closed, "TBTHT_Temp16", false)->MinTime(0.5);
BENCHMARK_CAPTURE(AddedToAStep, FeuchteSilent, "TBTHT_Feuchte", true)->MinTime(0.5);
BENCHMARK_CAPTURE(AddedToAStep, FeuchteClosed, "TBTHT_Feuchte", false)->MinTime(0.5);
BENCHMARK_CAPTURE(AddedToAStep, IntelligentSilent, "TBTIntelligent", true)->MinTime(0.5);
BENCHMARK_CAPTURE(AddedToAStep, IntelligentClosed, "TBTIntelligent", false)->MinTime(0.5);
BENCHMARK_CAPTURE(AddedToAStep, ExtensionSilent, "TBTIntelligentExtension", true)->MinTime(0.5);
BENCHMARK_CAPTURE(AddedToAStep, ExtensionClosed, "TBTIntelligentExtension", false)->MinTime(0.5);
BENCHMARK_CAPTURE(AddedToAStep, CompuLabSilent, "TBTCompuLab", true)->MinTime(0.5);
BENCHMARK_CAPTURE(AddedToAStep, CompuLabClosed, "TBTCompuLab", false)->MinTime(0.5);
BENCHMARK_CAPTURE(AddedToAStep, SiosSilent, "TBTSIOS", true)->MinTime(0.5);
BENCHMARK_CAPTURE(AddedToAStep, SiosClosed, "TBTSIOS", false)->MinTime(0.5);
BENCHMARK_CAPTURE(AddedToAStep, PcIo16Silent, "TBTELVInterface", true)->MinTime(0.5);
BENCHMARK_CAPTURE(AddedToAStep, PcIo16Closed, "TBTELVInterface", false)->MinTime(0.5);
BENCHMARK_CAPTURE(AddedToAStep, Csi7002Silent, "TBTCSI7002", true)->MinTime(0.5);
BENCHMARK_CAPTURE(AddedToAStep, Csi7002Closed, "TBTCSI7002", false)->MinTime(0.5);
BENCHMARK_CAPTURE(AddedToAStep, RelayCardsClosed, "TBTRelaisSeriell", false)->MinTime(0.5);
BENCHMARK_CAPTURE(AddedToAStep, M232Closed, "TBTM232", false)->MinTime(0.5);

} // namespace
