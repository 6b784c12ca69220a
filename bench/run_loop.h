// The main window and its run loop as the benchmarks measure them. The machine
// is shared: rates here count the processor time of this thread, not the wall
// clock.
#pragma once

#include "app/boardview.h"
#include "app/mainwindow.h"
#include "bench_support.h"
#include "core/grundbt.h"
#include "core/iobauteil.h"
#include "core/platine.h"
#include "step_circuits.h"

#include <QAction>
#include <QApplication>
#include <QByteArray>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <functional>
#include <memory>
#include <vector>

// Counts the steps; added to every board whose rate is measured.
class TStepCount final : public TGrundBT {
public:
  const char* ClassName() const override { return "TStepCount"; }
  void Calculate() override { ++Steps; }
  int64_t Steps = 0;
};

// A folder of this run's own, for the settings and the files a benchmark writes.
inline QTemporaryDir& Folder() {
  static QTemporaryDir dir;
  return dir;
}

// The main window of the program named `program`, made and shown at the first
// call. It runs offscreen unless QT_QPA_PLATFORM names a platform.
inline TForm1& MainWindow(const char* program) {
  static int argc = 1;
  static QByteArray name(program);
  static char* argv[] = {name.data(), nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (!QCoreApplication::instance()) new QApplication(argc, argv);
  static TForm1* form = [] {
    auto* f = new TForm1(TStartOptions{Folder().filePath("tessovar30"), {}, false});
    f->ShowAndStart();
    f->showNormal();
    f->resize(1600, 1000);
    return f;
  }();
  return *form;
}

// Switches the display of the window's action `name` on or off.
inline void SetDisplay(TForm1& form, const char* name, bool on) {
  auto* action = form.findChild<QAction*>(QLatin1String(name));
  if (action->isChecked() != on) action->trigger();
}

// Adds the step counter to the board and checks that the levels `watchCells`
// watches move: null, and the benchmark skipped with an error, for a circuit
// standing still, which measures nothing the benchmark means.
inline TStepCount* CountAndWatch(benchmark::State& state, TPlatine& board,
                                 const std::function<void(TChangeCounter&)>& watchCells) {
  auto counter = std::make_unique<TStepCount>();
  TStepCount* count = counter.get();
  board.AddObject(std::move(counter));
  board.DeselectAll();
  board.StartSimulation();
  TChangeCounter watch;
  watchCells(watch);
  const bool moves = RequireChanges(
      state, watch, 100, [&] { board.SimulationStep(); }, "changes_per_100_steps",
      "the watched levels do not change: the displays would show a board standing still");
  board.StopSimulation();
  return moves ? count : nullptr;
}

// Steps per second of the bare step of the board, without any display, in
// batches of `batch` steps.
inline double BareRate(TPlatine& board, TStepCount& count, double seconds, int batch) {
  board.StartSimulation();
  board.StepRate = 0;
  const int64_t first = count.Steps;
  const double start = ThreadSeconds();
  double elapsed = 0;
  while (elapsed < seconds) {
    for (int k = 0; k < batch; ++k)
      board.SimulationStep();
    elapsed = ThreadSeconds() - start;
  }
  board.StopSimulation();
  return double(count.Steps - first) / elapsed;
}

// Steps per second of the run loop in windows of 0.4 s from 1.2 s after the
// start, once the step rate is known. `between(window)` is called before each
// window, which begins `settle` tenths of a second after it, once the views have
// caught up.
inline std::vector<double> WindowRates(TForm1& form, TStepCount& count, int windows, int settle,
                                       const std::function<void(int window)>& between) {
  std::vector<double> rates;
  int64_t firstSteps = 0;
  double firstTime = 0;
  QTimer clock;
  int ticks = 0;
  // Tenths of a second: a window is prepared at 0, measured from `settle` for four.
  QObject::connect(&clock, &QTimer::timeout, &form, [&] {
    const int at = ticks++ % (settle + 5);
    if (at == 0) {
      if (int(rates.size()) == windows) return form.SB_StopClick();
      between(int(rates.size()));
    } else if (at == settle) {
      firstSteps = count.Steps;
      firstTime = ThreadSeconds();
    } else if (at == settle + 4) {
      rates.push_back(double(count.Steps - firstSteps) / (ThreadSeconds() - firstTime));
    }
  });
  QTimer::singleShot(1200, &form, [&] { clock.start(100); });
  form.StartSimulation();
  return rates;
}

// Whether the run loop made steps in each of the `windows` windows measured;
// where it did not, the benchmark is skipped with an error.
inline bool SteppedInEach(benchmark::State& state, const std::vector<double>& rates, int windows) {
  if (int(rates.size()) < windows || *std::min_element(rates.begin(), rates.end()) <= 0) {
    state.SkipWithError("the run loop made no step in a measured window");
    return false;
  }
  return true;
}

// Of rates measured with a display off and on in turns, off first: each rate
// with it on over the mean of the rates with it off beside it, added to `shares`.
inline void AddShares(std::vector<double>& shares, const std::vector<double>& rates) {
  for (size_t k = 1; k + 1 < rates.size(); k += 2)
    shares.push_back(rates[k] * 2 / (rates[k - 1] + rates[k + 1]));
}

enum TView { UsualZoom, WholeCircuit };

inline void SetDisplays(TForm1& form, bool on) {
  SetDisplay(form, "SB_HILO", on);
  SetDisplay(form, "SB_Status", on);
}

// The displays on, and the board at the usual zoom or whole in view.
inline void ShowView(TForm1& form, TView view) {
  SetDisplays(form, true);
  TPlatineView& shown = form.CurrentView();
  if (view == WholeCircuit) {
    shown.ZoomToObjects(false);
  } else {
    shown.SetZoom(5.0);
    shown.SetScroll(0, 0);
  }
  QCoreApplication::processEvents();
}

// The loop against the bare step on the board as it stands, `count` among its
// objects: "ratio_off" and "ratio_on" are the loop's rates over the bare step's,
// and "share_on" each window with the displays on over the mean of the windows
// with them off beside it, the figure the user feels; its minimum is the worst
// half second of the session.
inline void MeasureLoop(benchmark::State& state, TForm1& form, TStepCount& count,
                        const std::function<void()>& beforeRun = {}) {
  constexpr int Windows = 9;
  std::vector<double> bare, off, on, share;
  for (auto _ : state) {
    bare.push_back(BareRate(form.RootBoard(), count, 0.3, 1000));
    if (beforeRun) beforeRun();
    // The displays off and on in turns, each window 0.2 s after its switch:
    // rates of windows side by side see the same pace of the machine, which
    // can jump within a run.
    const std::vector<double> rates =
        WindowRates(form, count, Windows, 2, [&](int window) { SetDisplays(form, window % 2); });
    if (!SteppedInEach(state, rates, Windows)) break;
    for (int k = 0; k < Windows; ++k)
      (k % 2 ? on : off).push_back(rates[size_t(k)] / bare.back());
    AddShares(share, rates);
  }
  state.SetLabel(QGuiApplication::platformName().toStdString());
  state.counters["bare_steps_per_s"] = Quantile(bare, 0.5);
  TPairedBatches::ReportSpread(state, "ratio_off", off);
  TPairedBatches::ReportSpread(state, "ratio_on", on);
  TPairedBatches::ReportSpread(state, "share_on", share);
  SetDisplays(form, false);
}

// A circuit that `build` makes on the main window's board, at the usual zoom or
// whole in view, measured as MeasureLoop measures; its outputs must move.
inline void CircuitLoop(benchmark::State& state, TForm1& form, void (*build)(stepbench::TCircuit&),
                        TView view) {
  TPlatine& board = form.RootBoard();
  board.Clear();
  stepbench::TCircuit c(board);
  build(c);
  TStepCount* count = CountAndWatch(state, board, [&](TChangeCounter& watch) {
    for (const TIOBauteil* component : c.components)
      for (int j = 0; j < component->OutputCount; ++j)
        watch.Watch(component->Outputs[j].Cell);
  });
  if (count) {
    ShowView(form, view);
    MeasureLoop(state, form, *count);
  }
  board.Clear();
}

// An example opened in the main window as the user opens it and run where it
// opens, measured as MeasureLoop measures; the outputs on its board must move.
inline void ExampleLoop(benchmark::State& state, TForm1& form, const char* file) {
  if (!form.OpenProject(QStringLiteral(KESTRA_SOURCE_DIR "/resources/examples/") + QLatin1String(file))) {
    state.SkipWithError("the example does not open");
    return;
  }
  TPlatine& board = form.RootBoard();
  TStepCount* count = CountAndWatch(state, board, [&](TChangeCounter& watch) {
    for (const auto& object : board.Objects)
      if (const auto* component = dynamic_cast<const TIOBauteil*>(object.get()))
        for (int j = 0; j < component->OutputCount; ++j)
          watch.Watch(component->Outputs[j].Cell);
  });
  if (count) {
    SetDisplays(form, true);
    QCoreApplication::processEvents();
    MeasureLoop(state, form, *count);
  }
  board.Clear();
}
