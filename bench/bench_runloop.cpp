// The main window's run loop against the bare step of the same circuit in this
// binary. Every run measures the bare step, then the loop with the displays off
// and on in turns; "ratio_off" and "ratio_on" are the loop's step rate over the
// bare one, and "share_on" the rate with the displays on over the rate with them
// off, the median with its spread. With the displays on, the wire levels and pin
// states of the board view are refreshed and painted as the user sees them, at
// the usual zoom or with the whole circuit in view. The examples run as they
// open, those with a device with their ports on the simulated backend. It runs
// offscreen unless QT_QPA_PLATFORM names a platform: "QT_QPA_PLATFORM=xcb"
// measures a real display (Xvfb with a window manager will do). Relaismodul
// also runs with something over or beside the board: a hint, a message window,
// a status line whose text changes, the front panel over the view, and the
// port question of a start.
#include "app/boardview.h"
#include "app/mainwindow.h"
#include "bench_support.h"
#include "bound_element.h"
#include "controls/hintbox.h"
#include "frontpanel/binding.h"
#include "frontpanel/bt_front.h"
#include "frontpanel/frontplatte.h"
#include "hardware/bt_hardware.h"
#include "hardware/portio.h"
#include "run_loop.h"
#include "step_circuits.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QStatusBar>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <functional>

namespace {

using namespace stepbench;

// Outputs that all change in every step, recoloured by the view like a gate's.
class TToggles final : public TGrundBT {
public:
  explicit TToggles(int outputs) {
    SetOutputCount(outputs);
    RecolourLevels = true;
  }
  const char* ClassName() const override { return "TToggles"; }
  void Calculate() override {
    high_ = !high_;
    for (int j = 0; j < OutputCount; ++j)
      SetOutputBool(j, high_);
  }

private:
  bool high_ = false;
};

TForm1& Window() { return MainWindow("bench_runloop"); }

// Steps per second of the run loop between 1.2 s and 2.2 s after the start,
// once the step rate is known and the displays refresh at their cadence.
double LoopRate(TForm1& form, TStepCount& count) {
  int64_t firstSteps = 0;
  double firstTime = 0;
  double rate = 0;
  QTimer::singleShot(1200, &form, [&] {
    firstSteps = count.Steps;
    firstTime = ThreadSeconds();
  });
  QTimer::singleShot(2200, &form, [&] {
    rate = double(count.Steps - firstSteps) / (ThreadSeconds() - firstTime);
    form.SB_StopClick();
  });
  form.StartSimulation();
  return rate;
}

void RunLoop(benchmark::State& state, void (*build)(TCircuit&), TView view) {
  CircuitLoop(state, Window(), build, view);
}

// A register file that is asked for as the machine's ports are: a start puts its question.
class TAskingPorts final : public TPortBackend {
public:
  QString Grant(uint16_t, uint16_t, bool) override { return {}; }
  bool TouchesHardware() const override { return true; }
  uint8_t InByte(uint16_t port) override { return registers_.InByte(port); }
  void OutByte(uint16_t port, uint8_t value) override { registers_.OutByte(port, value); }
  uint16_t InWord(uint16_t port) override { return registers_.InWord(port); }
  void OutWord(uint16_t port, uint16_t value) override { registers_.OutWord(port, value); }

private:
  TSimulatedPorts registers_;
};

// Port devices drive a register file while it lives, never the machine's ports.
class TPortsScope {
public:
  explicit TPortsScope(bool asks = false) {
    if (asks)
      SetPortBackend(&asking_);
    else
      SetPortBackend(&ports_);
  }
  ~TPortsScope() {
    ResetPortAccess();
    SetPortBackend(nullptr);
  }

private:
  TSimulatedPorts ports_;
  TAskingPorts asking_;
};

// The levels at a hardware component's inputs, as the step hands them to its device.
void WatchHardwareInputs(TChangeCounter& watch, const TPlatine& board) {
  for (const auto& object : board.Objects)
    if (const auto* hw = dynamic_cast<const TBTHardware*>(object.get()))
      for (int i = 0; i < hw->InputCount; ++i)
        if (hw->InputCells[size_t(i)]) watch.Watch(hw->InputCells[size_t(i)]);
}

// What stands over or beside the board view during a run.
enum class TAround { Nothing, Hint, Message, StatusText, PanelOver, PortQuestion };

// The centre of the board view on the screen.
QPoint ViewCentre(TForm1& form) {
  const QWidget* viewport = form.CurrentView().viewport();
  return viewport->mapToGlobal(viewport->rect().center());
}

// An example with a device, opened in the main window as the user opens it and
// run where it opens; the device's levels must move. `around` stands over or
// beside the view for the whole measurement, or comes with every start.
void DeviceExample(benchmark::State& state, const char* file, TAround around = TAround::Nothing) {
  TPortsScope ports(around == TAround::PortQuestion);
  TForm1& form = Window();
  if (!form.OpenProject(QStringLiteral(KESTRA_SOURCE_DIR "/resources/examples/") + QLatin1String(file))) {
    state.SkipWithError("the example does not open");
    return;
  }
  TPlatine& board = form.RootBoard();
  TStepCount* count =
      CountAndWatch(state, board, [&](TChangeCounter& watch) { WatchHardwareInputs(watch, board); });
  if (!count) return board.Clear();
  auto* hint = static_cast<THintBox*>(form.findChild<QWidget*>(QStringLiteral("HintBox")));
  QMessageBox message(QMessageBox::Information, QStringLiteral("Tessovar"),
                      QStringLiteral("A message window over the board"), QMessageBox::Ok, &form);
  message.setModal(false);
  QTimer statusText;
  int texts = 0;
  QObject::connect(&statusText, &QTimer::timeout, &form, [&] {
    form.statusBar()->showMessage(QStringLiteral("Relais %1 umgeschaltet").arg(++texts * 7), 5000);
  });
  std::function<void()> beforeRun;
  switch (around) {
  case TAround::Nothing:
    break;
  case TAround::Hint:
    hint->ShowAt(QStringLiteral("K1\rRelais"), form.mapFromGlobal(ViewCentre(form)));
    break;
  case TAround::Message:
    message.show();
    message.move(ViewCentre(form) - message.rect().center());
    break;
  case TAround::StatusText:
    statusText.start(50);
    break;
  case TAround::PanelOver:
    for (QWidget* child : form.findChildren<QWidget*>())
      if (auto* panel = dynamic_cast<TFrontplatte*>(child)) {
        panel->show();
        panel->move(ViewCentre(form) - panel->rect().center());
        panel->raise();
      }
    break;
  case TAround::PortQuestion:
    // Every start asks again, and the question is answered once it has stood over the view.
    beforeRun = [] {
      ResetPortAccess();
      QTimer::singleShot(300, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
          box->button(QMessageBox::Yes)->click();
      });
    };
    break;
  }
  QCoreApplication::processEvents();
  MeasureLoop(state, form, *count, beforeRun);
  hint->hide();
  board.Clear();
}

// Toggles drive the eleven inputs of a parallel port on the simulated backend:
// every pin of the hardware component changes in every step.
void TogglesAndPort(benchmark::State& state, TView view) {
  TPortsScope ports;
  TForm1& form = Window();
  TPlatine& board = form.RootBoard();
  board.Clear();
  auto port = std::make_unique<TBTHardware>(QStringLiteral("TBTLPT"));
  port->Device()->Address = 0x378;
  port->Device()->AddressChanged();
  port->MoveBy({1500 - port->X, 300 - port->Y});
  auto toggles = std::make_unique<TToggles>(port->InputCount);
  const TPinRec& first = port->Inputs[0];
  toggles->MoveBy({first.X - 600 - toggles->Outputs[0].X, first.Y - toggles->Outputs[0].Y});
  // Each wire turns at an x of its own, so no two of them overlap.
  for (int i = 0; i < port->InputCount; ++i) {
    const TPinRec& from = toggles->Outputs[size_t(i)];
    const TPinRec& to = port->Inputs[size_t(i)];
    const int turn = from.X + 100 + 40 * i;
    board.AddSegment({from.X, from.Y}, {turn, from.Y});
    board.AddSegment({turn, from.Y}, {turn, to.Y});
    board.AddSegment({turn, to.Y}, {to.X, to.Y});
  }
  board.AddObject(std::move(toggles));
  board.AddObject(std::move(port));
  TStepCount* count =
      CountAndWatch(state, board, [&](TChangeCounter& watch) { WatchHardwareInputs(watch, board); });
  if (count) {
    ShowView(form, view);
    MeasureLoop(state, form, *count);
  }
  board.Clear();
}

// 50 LEDs on the outputs of the circuit's first 50 gates, each changing in
// every step, with their elements on the shown front panel (bound) or without
// (the same circuit without elements). "ratio" is the loop's step rate bound
// over unbound, the median of the runs with its spread; the goal is at least 0.8.
void PanelLeds(benchmark::State& state, void (*build)(TCircuit&)) {
  constexpr int Leds = 50;
  TForm1& form = Window();
  TPlatine& board = form.RootBoard();
  board.Clear();
  TCircuit c(board);
  build(c);
  std::vector<TBTLed*> leds;
  for (int k = 0; k < Leds; ++k) {
    auto led = std::make_unique<TBTLed>();
    const TPinRec& out = c.components[size_t(k)]->Outputs[0];
    led->MoveBy({out.X + 200 - led->X, out.Y + 100 - led->Y});
    board.AddSegment({out.X, out.Y}, {led->Inputs[0].X, led->Inputs[0].Y});
    leds.push_back(led.get());
    board.AddObject(std::move(led));
  }
  auto counter = std::make_unique<TStepCount>();
  TStepCount& count = *counter;
  board.AddObject(std::move(counter));
  board.DeselectAll();

  // The panel is no meta-object class: it is found among the window's children by its type.
  TFrontplatte* panel = nullptr;
  for (QWidget* child : form.findChildren<QWidget*>())
    if (auto* p = dynamic_cast<TFrontplatte*>(child)) panel = p;
  TDesign& design = panel->RootDesign();
  auto bind = [&](bool on) {
    for (TBTLed* led : leds)
      if (on)
        BindNewElement(design, board, *led);
      else
        RemoveComponentElement(*led);
  };
  bind(true);
  form.findChild<QAction*>(QStringLiteral("SB_Front"))->trigger();
  SetDisplays(form, false);

  TChangeCounter watch;
  for (int k = 0; k < Leds; ++k)
    watch.Watch(c.components[size_t(k)]->Outputs[0].Cell);
  board.StartSimulation();
  RequireChanges(
      state, watch, 100, [&] { board.SimulationStep(); }, "led_changes_per_100_steps",
      "the LEDs' inputs do not change: the panel would show a circuit standing still");
  board.StopSimulation();
  QCoreApplication::processEvents();

  std::vector<double> ratio, bound, unbound;
  for (auto _ : state) {
    bound.push_back(LoopRate(form, count));
    bind(false);
    QCoreApplication::processEvents();
    unbound.push_back(LoopRate(form, count));
    bind(true);
    QCoreApplication::processEvents();
    if (bound.back() <= 0 || unbound.back() <= 0)
      state.SkipWithError("the run loop made no step in the measured second");
    else
      ratio.push_back(bound.back() / unbound.back());
  }
  state.counters["bound_steps_per_s"] = Quantile(bound, 0.5);
  state.counters["unbound_steps_per_s"] = Quantile(unbound, 0.5);
  TPairedBatches::ReportSpread(state, "ratio", ratio);
  bind(false);
  board.Clear();
}

// An example without a device, run where it opens.
void Example(benchmark::State& state, const char* file) { ExampleLoop(state, Window(), file); }

void Ring21(TCircuit& c) { BuildRing(c, 21); }
void Mixed1000(TCircuit& c) { BuildMixed(c, Gates, 1000); }
void FlipFlopsAndCounters1000(TCircuit& c) { BuildFlipFlopsAndCounters(c, 100); }
// A ring with a gate for each LED.
void Ring51(TCircuit& c) { BuildRing(c, 51); }

void BM_RunLoopRing21(benchmark::State& state) { RunLoop(state, Ring21, UsualZoom); }
void BM_RunLoop1000Gates(benchmark::State& state) { RunLoop(state, Mixed1000, UsualZoom); }
void BM_RunLoop1000GatesWhole(benchmark::State& state) { RunLoop(state, Mixed1000, WholeCircuit); }
void BM_RunLoop1000FlipFlopsWhole(benchmark::State& state) {
  RunLoop(state, FlipFlopsAndCounters1000, WholeCircuit);
}
void BM_RunLoopTogglesAndPort(benchmark::State& state) { TogglesAndPort(state, UsualZoom); }
void BM_RunLoopTogglesAndPortWhole(benchmark::State& state) { TogglesAndPort(state, WholeCircuit); }
void BM_PanelLedsRing(benchmark::State& state) { PanelLeds(state, Ring51); }
void BM_PanelLeds1000Gates(benchmark::State& state) { PanelLeds(state, Mixed1000); }
BENCHMARK(BM_PanelLedsRing)->Iterations(5)->Unit(benchmark::kSecond);
BENCHMARK(BM_PanelLeds1000Gates)->Iterations(5)->Unit(benchmark::kSecond);
BENCHMARK(BM_RunLoopRing21)->Iterations(3)->Unit(benchmark::kSecond);
BENCHMARK(BM_RunLoop1000Gates)->Iterations(3)->Unit(benchmark::kSecond);
BENCHMARK(BM_RunLoop1000GatesWhole)->Iterations(3)->Unit(benchmark::kSecond);
BENCHMARK(BM_RunLoop1000FlipFlopsWhole)->Iterations(3)->Unit(benchmark::kSecond);
BENCHMARK(BM_RunLoopTogglesAndPort)->Iterations(5)->Unit(benchmark::kSecond);
BENCHMARK(BM_RunLoopTogglesAndPortWhole)->Iterations(5)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(Example, Zaehler, "Zaehler.prj")->Iterations(3)->Unit(benchmark::kSecond);
// A y(t) recorder records, and with it the hold watch's thread beats.
BENCHMARK_CAPTURE(Example, Schreiber, "Schreiber.prj")->Iterations(3)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(DeviceExample, Portzaehler, "Portzaehler.prj")->Iterations(5)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(DeviceExample, Relaiskarte, "Relaiskarte.prj")->Iterations(5)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(DeviceExample, Relaismodul, "Relaismodul.prj")->Iterations(5)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(DeviceExample, PIO8255, "PIO8255.prj")->Iterations(5)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(DeviceExample, RelaismodulHint, "Relaismodul.prj", TAround::Hint)
    ->Iterations(5)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(DeviceExample, RelaismodulMessage, "Relaismodul.prj", TAround::Message)
    ->Iterations(5)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(DeviceExample, RelaismodulStatusText, "Relaismodul.prj", TAround::StatusText)
    ->Iterations(5)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(DeviceExample, RelaismodulPanelOver, "Relaismodul.prj", TAround::PanelOver)
    ->Iterations(5)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(DeviceExample, RelaismodulPortQuestion, "Relaismodul.prj", TAround::PortQuestion)
    ->Iterations(5)
    ->Unit(benchmark::kSecond);

} // namespace
