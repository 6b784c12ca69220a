// Opening large projects of gates wired in rows: the time grows in step with
// the number of objects.
// Goal: 20,000 components open in under 0.5 s, and three times as many take at
// most 3.5 times as long (compare the two sizes of each benchmark).
#include "app/mainwindow.h"
#include "app/projectfile.h"
#include "components/bt_gates.h"
#include "core/globals.h"
#include "core/platine.h"
#include "platform/dialogs.h"
#include "written_project.h"

#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

namespace {

// A two-input gate takes 180 x 120 with its pin stubs; 60,000 of them, one a
// place, need more room than the board's 20,000 square, so the grid is centred
// on the board and reaches as far off it as a project file may place objects.
constexpr int Columns = 230, PitchX = 260, PitchY = 160;
constexpr int Centre = TPlatine::BoardWidth / 2;
constexpr int Left = (Centre - Columns * PitchX / 2) / 20 * 20;

// A project of `count` gates of three classes on a grid, one gate a place,
// written record by record as the board would write them. In each row a gate's
// output feeds both inputs of the next gate through a fork: the output's piece
// ends on the middle of the fork's upright, which opening must split, and every
// wire ends on a pin stub, which opening marks connected.
QString WriteProjectOfGates(const QTemporaryDir& dir, int count, int* pieces) {
  TBTAnd gateAnd;
  TBTOr gateOr;
  TBTExor gateExor;
  TIOBauteil* gates[] = {&gateAnd, &gateOr, &gateExor};
  const int rows = (count + Columns - 1) / Columns;
  const int top = (Centre - rows * PitchY / 2) / 20 * 20;
  const auto place = [&](int i) -> TIOBauteil& {
    TIOBauteil& gate = *gates[i % 3];
    gate.MoveBy({Left + (i % Columns) * PitchX - gate.X, top + (i / Columns) * PitchY - gate.Y});
    return gate;
  };
  std::vector<TWirePiece> wires;
  for (int i = 0; i + 1 < count; ++i) {
    if ((i + 1) % Columns == 0) continue; // the last of a row
    const TPinRec& out = place(i).Outputs[0];
    const TPoint from{out.X, out.Y};
    const TIOBauteil& next = place(i + 1);
    const TPoint in0{next.Inputs[0].X, next.Inputs[0].Y}, in1{next.Inputs[1].X, next.Inputs[1].Y};
    const int x = (from.x + in0.x) / 2;
    wires.push_back({from, {x, from.y}});
    wires.push_back({{x, std::min(in0.y, in1.y)}, {x, std::max(in0.y, in1.y)}});
    wires.push_back({{x, in0.y}, in0});
    wires.push_back({{x, in1.y}, in1});
  }
  *pieces = int(wires.size());
  return WriteProjectFile(
      dir.filePath(QStringLiteral("gates%1.prj").arg(count)), count,
      [&](TWriter& writer) {
        for (int i = 0; i < count; ++i)
          WriteComponentRecord(writer, place(i));
      },
      wires);
}

// Opening must have split every fork where the output's piece meets it.
void CheckTidied(benchmark::State& state, const TPlatine& board, int pieces) {
  const int forks = pieces / 4;
  const int found = WirePieces(board);
  state.counters["wire_pieces_written"] = pieces;
  state.counters["wire_pieces_read"] = found;
  if (found != pieces + forks) state.SkipWithError("opening did not split the forks of the wires");
}

// The file read into a board: what every open, import and paste goes through.
void BM_ReadProjectFile(benchmark::State& state) {
  ProjectApplication("bench_open");
  QTemporaryDir dir;
  int pieces = 0;
  const QString path = WriteProjectOfGates(dir, int(state.range(0)), &pieces);
  {
    TPlatine board;
    OpenProjectFile(path, board);
    CheckTidied(state, board, pieces);
  }
  for (auto _ : state) {
    TPlatine board;
    OpenProjectFile(path, board);
    benchmark::DoNotOptimize(board.Count());
  }
  state.counters["components"] = double(state.range(0));
}
BENCHMARK(BM_ReadProjectFile)->Arg(20000)->Arg(60000)->Unit(benchmark::kMillisecond);

// The whole open of the main window: reading, taking over the board, zooming to it.
void BM_OpenInTheWindow(benchmark::State& state) {
  ProjectApplication("bench_open");
  QTemporaryDir dir;
  int pieces = 0;
  const QString path = WriteProjectOfGates(dir, int(state.range(0)), &pieces);
  const TMessageDlgFn previous = SetMessageDlgHandler([](const TMessageRequest&) { return int(mrNo); });
  TForm1 window(TStartOptions{dir.filePath(QStringLiteral("tessovar30")), {}, false});
  if (window.OpenProject(path)) CheckTidied(state, window.RootBoard(), pieces);
  for (auto _ : state) {
    if (!window.OpenProject(path)) state.SkipWithError("the project did not open");
    BoardModified = false;
  }
  SetMessageDlgHandler(previous);
  state.counters["components"] = double(state.range(0));
}
BENCHMARK(BM_OpenInTheWindow)->Arg(20000)->Arg(60000)->Unit(benchmark::kMillisecond);

} // namespace
