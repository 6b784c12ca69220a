// Opening large projects: the time grows in step with the number of objects.
// Goal: 20,000 components open in under 0.5 s, and three times as many take at
// most 3.5 times as long (compare the two sizes of each benchmark).
#include "app/mainwindow.h"
#include "app/projectfile.h"
#include "app/registration.h"
#include "components/bt_gates.h"
#include "core/globals.h"
#include "core/platine.h"
#include "platform/dialogs.h"
#include "platform/stream.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// A project of `count` gates of three classes spread over the board, written
// record by record as the board would write them.
QString WriteProjectOfGates(const QTemporaryDir& dir, int count) {
  TMemoryStream stream;
  TWriter writer(stream);
  WriteFileHeader(writer);
  writer.WriteInteger(count);
  TBTAnd gateAnd;
  TBTOr gateOr;
  TBTExor gateExor;
  TIOBauteil* gates[] = {&gateAnd, &gateOr, &gateExor};
  for (int i = 0; i < count; ++i) {
    TIOBauteil& gate = *gates[i % 3];
    gate.X = (i % 100) * 200;
    gate.Y = (i / 100 % 100) * 200;
    writer.WriteString(QString::fromLatin1(gate.ClassName()));
    gate.SaveToStream(writer);
    writer.WriteBoolean(false); // no front-panel element
  }
  writer.WriteInteger(0); // decorations
  TFrontPanelRecord().Write(writer);
  const QString path = dir.filePath(QStringLiteral("gates%1.prj").arg(count));
  QFile file(path);
  file.open(QIODevice::WriteOnly);
  file.write(stream.Data());
  return path;
}

void SetUp() {
  static int argc = 1;
  static char name[] = "bench_open";
  static char* argv[] = {name, nullptr};
  static const bool done = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(argc, argv);
    RegisterStreamClasses();
    return true;
  }();
  (void)done;
}

// The file read into a board: what every open, import and paste goes through.
void BM_ReadProjectFile(benchmark::State& state) {
  SetUp();
  QTemporaryDir dir;
  const QString path = WriteProjectOfGates(dir, int(state.range(0)));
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
  SetUp();
  QTemporaryDir dir;
  const QString path = WriteProjectOfGates(dir, int(state.range(0)));
  const TMessageDlgFn previous = SetMessageDlgHandler([](const TMessageRequest&) { return int(mrNo); });
  TForm1 window(TStartOptions{dir.filePath(QStringLiteral("tessovar30")), {}, false});
  for (auto _ : state) {
    if (!window.OpenProject(path)) state.SkipWithError("the project did not open");
    BoardModified = false;
  }
  SetMessageDlgHandler(previous);
  state.counters["components"] = double(state.range(0));
}
BENCHMARK(BM_OpenInTheWindow)->Arg(20000)->Arg(60000)->Unit(benchmark::kMillisecond);

} // namespace
