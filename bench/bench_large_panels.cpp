// Large boards with their front panels, opened from files in the main window as
// the user opens them:
// - the level display over hundreds of changing LEDs: "level_share" is the run
//   loop's step rate with the level display on over its rate with it off on the
//   same board, in windows side by side; the goal is at least 0.8;
// - panels of thousands of elements opened and deleted, and the run loop with
//   thousands of elements lying one over the other where new elements start:
//   "ratio" is the time of the work at four times the size over the time at the
//   size, the median of pairs run in turns; growing with the size alone gives 4,
//   the goal is at most 6 (for the run loop, see "growth" there).
// It runs offscreen unless QT_QPA_PLATFORM names a platform: "QT_QPA_PLATFORM=xcb"
// measures a real display (Xvfb with a window manager will do).
#include "app/boardview.h"
#include "app/mainwindow.h"
#include "app/projectfile.h"
#include "bench_support.h"
#include "bound_element.h"
#include "components/bt_counters.h"
#include "components/bt_gates.h"
#include "core/platine.h"
#include "frontpanel/binding.h"
#include "frontpanel/bt_front.h"
#include "frontpanel/design.h"
#include "frontpanel/fp_record.h"
#include "frontpanel/frontplatte.h"
#include "platform/dialogs.h"
#include "run_loop.h"

#include <QAction>
#include <QApplication>
#include <benchmark/benchmark.h>
#include <functional>
#include <vector>

namespace {

TForm1& Window() {
  static TForm1& form = []() -> TForm1& {
    TForm1& f = MainWindow("bench_large_panels");
    // Opening over a project asks nothing.
    SetMessageDlgHandler([](const TMessageRequest&) { return int(mrNo); });
    return f;
  }();
  return form;
}

void Trigger(TForm1& form, const char* action) { form.findChild<QAction*>(QLatin1String(action))->trigger(); }

TPoint Tip(const TPinRec& pin) { return {pin.X, pin.Y}; }

// What drives the LEDs of a project: nothing, a NAND whose output feeds its
// first input (it turns in every step), or that NAND clocking a 4-bit counter
// whose lowest bit the LED shows; or the same with an inverter in place of
// the LED, the board of gates alone.
enum class TCell { Led, Blinker, Counter, CounterAndInverter };

// A project of `cells` cells of the kind, in rows on the board. The LEDs'
// elements lie where new elements start, one over the other, above four
// decorations at the back of the panel. Written once per kind and size.
QString PanelProject(TCell cell, int cells) {
  const QString path = Folder().filePath(QStringLiteral("cells%1-%2.prj").arg(int(cell)).arg(cells));
  if (QFile::exists(path)) return path;
  Window();       // the classes a project holds are registered
  TDesign design; // before the board: its components point into it
  TPlatine board;
  BindBoardToDesign(board, design);
  for (const char* decoration : {"TFlaeche", "TRahmen", "TBeschriftung", "TSkale"})
    design.AddElement(QLatin1String(decoration));
  // Pitches that keep the largest boards measured here on the board.
  const int columns = cell == TCell::Led ? 100 : cell == TCell::Blinker ? 32 : 20;
  const int dx = cell == TCell::Led ? 190 : cell == TCell::Blinker ? 600 : 950;
  const int dy = cell == TCell::Led ? 190 : cell == TCell::Blinker ? 250 : 450;
  for (int k = 0; k < cells; ++k) {
    const int x = 200 + (k % columns) * dx, y = 200 + (k / columns) * dy;
    if (cell == TCell::Led) {
      PlaceBound<TBTLed>(design, board, x, y);
      continue;
    }
    auto& nand = PlaceBound<TBTNand>(design, board, x, y + 60);
    const TPoint out = Tip(nand.Outputs[0]), in = Tip(nand.Inputs[0]);
    const int above = nand.Body.Top - 40;
    board.AddSegment(out, {out.x + 40, out.y});
    board.AddSegment({out.x + 40, out.y}, {out.x + 40, above});
    board.AddSegment({out.x + 40, above}, {in.x - 40, above});
    board.AddSegment({in.x - 40, above}, {in.x - 40, in.y});
    board.AddSegment({in.x - 40, in.y}, in);
    if (cell == TCell::Blinker) {
      auto& led = PlaceBound<TBTLed>(design, board, x + 400, y + 60);
      board.AddSegment({out.x + 40, out.y}, Tip(led.Inputs[0]));
      continue;
    }
    auto& counter = PlaceBound<TBTCNT4>(design, board, x + 350, y);
    TIOBauteil& shows = cell == TCell::Counter
                            ? static_cast<TIOBauteil&>(PlaceBound<TBTLed>(design, board, x + 700, y))
                            : PlaceBound<TBTInverter>(design, board, x + 700, y);
    board.AddSegment({out.x + 40, out.y}, Tip(counter.Inputs[0]));
    board.AddSegment(Tip(counter.Outputs[4]), Tip(shows.Inputs[0]));
  }
  board.DeselectAll();
  design.NumberZOrder();
  SaveProjectFile(path, board, TFrontPanelRecord(), false, &design);
  return path;
}

// The LEDs of a board, or the inverters that stand in their places.
template <class T = TBTLed> std::vector<const TIOBauteil*> LedsOf(const TPlatine& board) {
  std::vector<const TIOBauteil*> leds;
  for (const auto& object : board.Objects)
    if (const auto* led = dynamic_cast<const T*>(object.get())) leds.push_back(led);
  return leds;
}

// Opens the project of `cells` cells of the kind and adds the step counter.
// Null, and the benchmark skipped with an error, when the project does not open
// or its LEDs (or their inverters) do not change.
TStepCount* OpenCells(benchmark::State& state, TForm1& form, TCell cell, int cells) {
  if (!form.OpenProject(PanelProject(cell, cells))) {
    state.SkipWithError("the project does not open");
    return nullptr;
  }
  TPlatine& board = form.RootBoard();
  return CountAndWatch(state, board, [&](TChangeCounter& watch) {
    for (const TIOBauteil* shown :
         cell == TCell::CounterAndInverter ? LedsOf<TBTInverter>(board) : LedsOf(board))
      watch.Watch(shown->InputCells[0]);
    state.counters["cells"] = double(watch.Watched());
  });
}

// Each window of the run loop begins this many tenths of a second after it was
// prepared, once the views have caught up: on the largest boards the level
// display takes that long to make its picture.
constexpr int Settle = 5;

// The run loop on `range(0)` cells of a counter and an LED (or with
// `range(1)` 0, an inverter in place of the LED) with the whole circuit in view,
// the level display switched off and on in turns; "level_share" is each window
// with it on over the mean of the windows with it off beside it.
void BM_LevelDisplay(benchmark::State& state) {
  TForm1& form = Window();
  const TCell cell = state.range(1) ? TCell::Counter : TCell::CounterAndInverter;
  TStepCount* count = OpenCells(state, form, cell, int(state.range(0)));
  if (!count) return;
  form.CurrentView().ZoomToObjects(false);
  QCoreApplication::processEvents();
  constexpr int Windows = 9;
  std::vector<double> share, off, on;
  for (auto _ : state) {
    const std::vector<double> rates = WindowRates(
        form, *count, Windows, Settle, [&](int window) { SetDisplay(form, "SB_HILO", window % 2); });
    if (!SteppedInEach(state, rates, Windows)) break;
    for (int k = 0; k < Windows; ++k)
      (k % 2 ? on : off).push_back(rates[size_t(k)]);
    AddShares(share, rates);
  }
  SetDisplay(form, "SB_HILO", false);
  state.SetLabel(QGuiApplication::platformName().toStdString() + (state.range(1) ? " LEDs" : " inverters"));
  state.counters["steps_per_s_off"] = Quantile(off, 0.5);
  state.counters["steps_per_s_on"] = Quantile(on, 0.5);
  TPairedBatches::ReportSpread(state, "level_share", share);
  Trigger(form, "DateiNeuBtn");
}
BENCHMARK(BM_LevelDisplay)
    ->Args({50, 1})
    ->Args({200, 1})
    ->Args({800, 1})
    ->Args({800, 0})
    ->Iterations(3)
    ->Unit(benchmark::kSecond);

// Runs `side(k)` for k = 0 (a quarter of the size) and 1 (the size) in pairs,
// the side that goes first alternating; `side` returns its seconds, what it
// prepares left out, or a negative value when it failed. "ratio" is the size's
// time over the quarter's, the median of the pairs.
void QuarterAndWhole(benchmark::State& state, const std::function<double(int)>& side) {
  TPairedBatches pairs;
  for (auto _ : state)
    if (!pairs.RunMeasured(side)) return;
  state.counters["s_quarter"] = pairs.MedianSeconds(0, 1);
  state.counters["s_whole"] = pairs.MedianSeconds(1, 1);
  pairs.Report(state, "ratio");
}

// The panel holds the LEDs' elements and the decorations, the decorations at
// the bottom of the stacking as the file says.
bool PanelAsStored(const TDesign& design, int leds) {
  const auto& elements = design.Elements();
  if (int(elements.size()) != leds + 4) return false;
  for (int k = 0; k < int(elements.size()); ++k)
    if (TDesign::IsDecoration(elements[size_t(k)]) != (k < 4) || elements[size_t(k)]->ZOrder() != k + 1)
      return false;
  return true;
}

TDesign& RootDesign() { return TFrontplatte::Instance()->RootDesign(); }

// The seconds `act` takes until the views are shown again.
template <class Act> double SecondsUntilShown(Act&& act) {
  const double start = ThreadSeconds();
  act();
  QCoreApplication::processEvents();
  return ThreadSeconds() - start;
}

// Skips the benchmark with `why`; the figure of a side that failed.
double Failed(benchmark::State& state, const char* why) {
  state.SkipWithError(why);
  return -1;
}

// Opening a project of LEDs whose elements make a panel of `range(0)` elements
// (and four decorations), against a quarter of them, until the panel is shown.
void BM_OpenPanel(benchmark::State& state) {
  TForm1& form = Window();
  const int leds[2] = {int(state.range(0)) / 4, int(state.range(0))};
  const QString files[2] = {PanelProject(TCell::Led, leds[0]), PanelProject(TCell::Led, leds[1])};
  QuarterAndWhole(state, [&](int k) {
    Trigger(form, "DateiNeuBtn");
    QCoreApplication::processEvents();
    bool opened = false;
    const double took = SecondsUntilShown([&] { opened = form.OpenProject(files[k]); });
    if (opened && PanelAsStored(RootDesign(), leds[k])) return took;
    return Failed(state, "the panel did not open as it was stored");
  });
  Trigger(form, "DateiNeuBtn");
}
BENCHMARK(BM_OpenPanel)->Arg(2400)->Arg(9600)->Iterations(3)->Unit(benchmark::kSecond);

// Select all and Delete on a board of LEDs whose elements make a panel of
// `range(0)` elements, against a quarter of them, until the views are shown
// again; the decorations stay.
void BM_DeletePanel(benchmark::State& state) {
  TForm1& form = Window();
  const int leds[2] = {int(state.range(0)) / 4, int(state.range(0))};
  const QString files[2] = {PanelProject(TCell::Led, leds[0]), PanelProject(TCell::Led, leds[1])};
  QuarterAndWhole(state, [&](int k) {
    if (!form.OpenProject(files[k]) || !PanelAsStored(RootDesign(), leds[k]))
      return Failed(state, "the panel did not open as it was stored");
    Trigger(form, "Allesauswhlen1");
    QCoreApplication::processEvents();
    const double took = SecondsUntilShown([&] { Trigger(form, "Lschen1"); });
    if (RootDesign().Elements().size() == 4 && LedsOf(form.RootBoard()).empty()) return took;
    return Failed(state, "the delete left elements of the LEDs");
  });
  Trigger(form, "DateiNeuBtn");
}
BENCHMARK(BM_DeletePanel)->Arg(2400)->Arg(9600)->Iterations(3)->Unit(benchmark::kSecond);

// The run loop on blinking LEDs, all their elements one over the other on the
// shown panel, `range(0)` of them against a quarter. A board four times the size
// steps more than four times slower already (its objects no longer fit the
// processor's caches), so beside "ratio", the time of a step of the loop, stand
// "bare_ratio", the same for the bare step of the same boards, and "growth",
// the one over the other: how much faster the loop's cost grows than the
// boards' own, the figure whose goal is at most 1.5 (6 for 4).
void BM_StackedElementsRunLoop(benchmark::State& state) {
  TForm1& form = Window();
  const int leds[2] = {int(state.range(0)) / 4, int(state.range(0))};
  std::vector<double> bare[2], loop[2];
  QuarterAndWhole(state, [&](int k) {
    TStepCount* count = OpenCells(state, form, TCell::Blinker, leds[k]);
    if (!count) return -1.0;
    bare[k].push_back(1 / BareRate(form.RootBoard(), *count, 0.5, 100));
    const std::vector<double> rates = WindowRates(form, *count, 2, Settle, [](int) {});
    if (!SteppedInEach(state, rates, 2)) return -1.0;
    loop[k].push_back(2 / (rates[0] + rates[1]));
    return loop[k].back();
  });
  std::vector<double> bareRatios, growth;
  for (size_t i = 0; i < std::min(loop[0].size(), loop[1].size()); ++i) {
    bareRatios.push_back(bare[1][i] / bare[0][i]);
    growth.push_back(loop[1][i] / loop[0][i] / bareRatios.back());
  }
  state.counters["leds"] = double(leds[1]);
  TPairedBatches::ReportSpread(state, "bare_ratio", bareRatios);
  TPairedBatches::ReportSpread(state, "growth", growth);
  Trigger(form, "DateiNeuBtn");
}
BENCHMARK(BM_StackedElementsRunLoop)->Arg(2400)->Iterations(3)->Unit(benchmark::kSecond);

} // namespace
