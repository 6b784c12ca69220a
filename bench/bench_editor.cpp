// Editing large boards in the main window: select all and move, select all and
// delete, the undo of that delete, and copy and paste with its first move and
// its drop; and the parts list of boards four times as large. The boards hold
// 600 and 2,400 components, a NAND, a 4-bit counter and an LED a cell, wired in
// rows, and fill the upper half of the board.
// Both sizes run in alternating batches, timed in the thread's processor time
// with the repaints they ask for; the paints themselves follow between the
// batches, where one window's paint can't fall into the other's time. "ratio"
// is the large board's time over the small one's: at most 6 for four times the
// components, and "ms_2400" well under a second.
#include "bench_support.h"

#include "app/boardview.h"
#include "app/library.h"
#include "app/mainwindow.h"
#include "app/projectfile.h"
#include "app/slist.h"
#include "components/bt_counters.h"
#include "components/bt_gates.h"
#include "core/globals.h"
#include "core/platine.h"
#include "frontpanel/bt_front.h"
#include "platform/dialogs.h"
#include "written_project.h"

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int Sizes[] = {600, 2400};
constexpr int Columns = 25, PitchX = 760, PitchY = 300, Left = 240, Top = 200;
// The paste drops its copy this far down, in the lower half, clear of the original.
constexpr int PasteDrop = 9800;

// Pieces from a to b: along x to the middle column, then along y, then along
// x; one piece when a and b are level, as the editor would leave it.
void Route(std::vector<TWirePiece>& pieces, TPoint a, TPoint b, int32_t middle) {
  if (a.y == b.y) return pieces.push_back({a, b});
  const TPoint corners[] = {a, {middle, a.y}, {middle, b.y}, b};
  for (int k = 0; k < 3; ++k)
    if (!(corners[k] == corners[k + 1])) pieces.push_back({corners[k], corners[k + 1]});
}

TPoint Tip(const TPinRec& pin) { return {pin.X, pin.Y}; }

// A project of `components` / 3 cells written record by record as the board
// writes them. In a cell the NAND drives the counter, whose top output drives
// the LED; its bottom output runs below the LED to both inputs of the next
// cell's NAND, through an upright that the lower input's piece meets in its
// middle: opening splits it there and sets a dot.
QString WriteProject(const QTemporaryDir& dir, int components) {
  TBTNand nand;
  TBTCNT4 counter;
  TBTLed led;
  const int cells = components / 3;
  const auto place = [](TIOBauteil& c, int cell, int dx) {
    c.MoveBy({Left + (cell % Columns) * PitchX + dx - c.X, Top + (cell / Columns) * PitchY - c.Y});
  };
  std::vector<TWirePiece> pieces;
  for (int cell = 0; cell < cells; ++cell) {
    place(nand, cell, 0);
    place(counter, cell, 260);
    place(led, cell, 560);
    const int32_t x0 = nand.X;
    Route(pieces, Tip(nand.Outputs[0]), Tip(counter.Inputs[0]), x0 + 180);
    Route(pieces, Tip(counter.Outputs[4]), Tip(led.Inputs[0]), x0 + 480);
    if ((cell + 1) % Columns == 0 || cell + 1 == cells) continue;
    TBTNand next;
    place(next, cell + 1, 0);
    const TPoint from = Tip(counter.Outputs[0]), in0 = Tip(next.Inputs[0]), in1 = Tip(next.Inputs[1]);
    const int32_t fork = x0 + 700;
    pieces.push_back({from, {fork, from.y}});
    pieces.push_back({{fork, in0.y}, {fork, from.y}});
    pieces.push_back({{fork, in0.y}, in0});
    pieces.push_back({{fork, in1.y}, in1});
  }
  return WriteProjectFile(
      dir.filePath(QStringLiteral("cells%1.prj").arg(components)), cells * 3,
      [&](TWriter& writer) {
        for (int cell = 0; cell < cells; ++cell) {
          place(nand, cell, 0);
          place(counter, cell, 260);
          place(led, cell, 560);
          for (TIOBauteil* c : {static_cast<TIOBauteil*>(&nand), static_cast<TIOBauteil*>(&counter),
                                static_cast<TIOBauteil*>(&led)})
            WriteComponentRecord(writer, *c);
        }
      },
      pieces);
}

void SetUp() {
  ProjectApplication("bench_editor");
  // Every question is answered No.
  SetMessageDlgHandler([](const TMessageRequest&) { return int(mrNo); });
}

int CountComponents(const TPlatine& board) {
  int n = 0;
  for (const auto& o : board.Objects)
    n += dynamic_cast<const TIOBauteil*>(o.get()) != nullptr;
  return n;
}

int32_t LowestComponent(const TPlatine& board) {
  int32_t y = 0;
  for (const auto& o : board.Objects)
    if (const auto* c = dynamic_cast<const TIOBauteil*>(o.get())) y = std::max(y, c->Y);
  return y;
}

// One main window with its board open, shown, as the user has it.
class TEditorWindow {
public:
  TEditorWindow(const QTemporaryDir& dir, int components)
      : window(TStartOptions{dir.filePath(QStringLiteral("tessovar30")), {}, false}) {
    window.resize(1400, 950);
    window.show();
    opened = window.OpenProject(WriteProject(dir, components));
    Settle();
    components_ = CountComponents(Board());
    pieces_ = WirePieces(Board());
  }

  TPlatine& Board() const { return window.RootBoard(); }
  TPlatineView& View() const { return window.CurrentView(); }
  void Trigger(const char* action) { window.findChild<QAction*>(QLatin1String(action))->trigger(); }
  // An undo the tool bar would start; the edit commands follow what it brings back.
  void Undo() {
    Board().Undo();
    View().OnAktTools();
  }
  // The repaints asked for reach the screen.
  static void Settle() {
    for (int k = 0; k < 3; ++k)
      QCoreApplication::processEvents();
  }
  bool Complete() const { return CountComponents(Board()) == components_ && WirePieces(Board()) == pieces_; }
  int Components() const { return components_; }
  int Pieces() const { return pieces_; }

  void Mouse(QEvent::Type type, QPoint at) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), View().viewport()->mapToGlobal(QPointF(at)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
    QCoreApplication::sendEvent(View().viewport(), &event);
  }
  // The middle of the first component's body on the screen.
  QPoint FirstComponent() const {
    for (const auto& o : Board().Objects)
      if (const auto* c = dynamic_cast<const TIOBauteil*>(o.get()))
        return View().BoardToDevice({(c->Body.Left + c->Body.Right) / 2, (c->Body.Top + c->Body.Bottom) / 2});
    return {};
  }

  mutable TForm1 window;
  bool opened = false;

private:
  int components_ = 0, pieces_ = 0;
};

struct TBoards {
  TBoards() {
    SetUp();
    for (const int size : Sizes)
      windows.push_back(std::make_unique<TEditorWindow>(dir, size));
  }
  // Whether each board opened with the components of its size.
  bool Opened(benchmark::State& state) const {
    for (size_t k = 0; k < windows.size(); ++k)
      if (!windows[k]->opened || windows[k]->Components() != Sizes[k]) {
        state.SkipWithError("a board did not open whole");
        return false;
      }
    return true;
  }
  QTemporaryDir dir;
  std::vector<std::unique_ptr<TEditorWindow>> windows;
};

// "<prefix>ratio" and the milliseconds at each of the two sizes, "<prefix>ms_<size>".
void Report(benchmark::State& state, const TPairedBatches& batches, const std::string& prefix = {},
            const int (&sizes)[2] = Sizes) {
  batches.Report(state, prefix + "ratio");
  for (int k = 0; k < 2; ++k)
    state.counters[prefix + "ms_" + std::to_string(sizes[k])] = batches.MedianSeconds(k, 1) * 1e3;
}

// Select all, then a drag of the whole board by a few pixels: the first move
// detaches the wires, the release tidies them. The drags go down and up in turn.
void BM_SelectAllAndMove(benchmark::State& state) {
  TBoards boards;
  if (!boards.Opened(state)) return;
  TPairedBatches moves;
  int direction = 1;
  for (auto _ : state) {
    moves.Run([&](int k) {
      TEditorWindow& w = *boards.windows[k];
      const int32_t before = w.Board().Object(0)->GetBounds().Top;
      w.Trigger("Allesauswhlen1");
      const QPoint at = w.FirstComponent();
      w.Mouse(QEvent::MouseButtonPress, at);
      w.Mouse(QEvent::MouseMove, at + QPoint(0, 4 * direction));
      w.Mouse(QEvent::MouseButtonRelease, at + QPoint(0, 4 * direction));
      if (w.Board().Object(0)->GetBounds().Top == before || !w.Complete())
        state.SkipWithError("the board did not move whole");
    });
    TEditorWindow::Settle();
    direction = -direction;
  }
  Report(state, moves);
}
BENCHMARK(BM_SelectAllAndMove)->MinTime(2.0)->Unit(benchmark::kMillisecond);

// Select all and Del, and the undo that brings the board back.
void BM_DeleteAndUndo(benchmark::State& state) {
  TBoards boards;
  if (!boards.Opened(state)) return;
  TPairedBatches deletes, undos;
  for (auto _ : state) {
    deletes.Run([&](int k) {
      TEditorWindow& w = *boards.windows[k];
      BoardModified = true; // each delete takes its snapshot
      w.Trigger("Allesauswhlen1");
      w.Trigger("Lschen1");
      if (w.Board().Count() != 0) state.SkipWithError("the delete left objects behind");
    });
    TEditorWindow::Settle();
    undos.Run([&](int k) {
      TEditorWindow& w = *boards.windows[k];
      w.Undo();
      if (!w.Complete()) state.SkipWithError("the undo did not bring the board back");
    });
    TEditorWindow::Settle();
  }
  Report(state, deletes);
  Report(state, undos, "undo_");
}
BENCHMARK(BM_DeleteAndUndo)->MinTime(2.0)->Unit(benchmark::kMillisecond);

// Select all, copy (with the clipboard's picture), paste, the first move down
// into the empty half and the drop. An undo outside the time takes the copy away.
void BM_CopyAndPaste(benchmark::State& state) {
  TBoards boards;
  if (!boards.Opened(state)) return;
  TPairedBatches pastes;
  const char* failed = nullptr;
  for (auto _ : state) {
    pastes.Run([&](int k) {
      TEditorWindow& w = *boards.windows[k];
      w.Trigger("Allesauswhlen1");
      w.Trigger("Kopieren1");
      w.Trigger("Einfgen1");
      const TPoint anchor = w.Board().Anchor;
      w.Mouse(QEvent::MouseMove, w.View().BoardToDevice({anchor.x, anchor.y + PasteDrop}));
      w.Mouse(QEvent::MouseButtonRelease, w.View().BoardToDevice({anchor.x, anchor.y + PasteDrop}));
      if (CountComponents(w.Board()) != 2 * w.Components() || WirePieces(w.Board()) != 2 * w.Pieces() ||
          w.Board().Dragging || LowestComponent(w.Board()) < PasteDrop)
        failed = "the copy was not dropped whole in the lower half";
    });
    if (failed) break;
    state.PauseTiming();
    TEditorWindow::Settle();
    for (const auto& w : boards.windows) {
      w->Undo();
      if (!w->Complete()) failed = "the undo did not take the copy away";
    }
    state.ResumeTiming();
    if (failed) break;
  }
  if (failed) return state.SkipWithError(failed);
  Report(state, pastes);
}
BENCHMARK(BM_CopyAndPaste)->MinTime(2.0)->Unit(benchmark::kMillisecond);

// The parts list with group headlines, from the program's own library files,
// of boards of 2,400 and 9,600 components: each kind is counted once per board.
void BM_PartsList(benchmark::State& state) {
  SetUp();
  QTemporaryDir dir;
  WriteLibraryGroups(dir.path());
  TPartsCatalog catalog;
  catalog.Load(dir.path() + QLatin1Char('/'));
  const int sizes[] = {2400, 9600};
  TPlatine boards[2];
  for (int k = 0; k < 2; ++k)
    OpenProjectFile(WriteProject(dir, sizes[k]), boards[k]);
  const QString counters = QStringLiteral("%1x ").arg(sizes[1] / 3);
  if (!PartsList(boards[1], catalog, {false, true}).filter(counters).size()) {
    state.SkipWithError("the list does not count the large board's components");
    return;
  }
  TPairedBatches lists;
  for (auto _ : state)
    lists.Run([&](int k) { benchmark::DoNotOptimize(PartsList(boards[k], catalog, {false, true}).size()); });
  Report(state, lists, {}, sizes);
}
BENCHMARK(BM_PartsList)->MinTime(2.0)->Unit(benchmark::kMillisecond);

} // namespace
