// Painting one view of a large board of 5,000 objects into an offscreen image,
// as the view's paint event does: at the usual zoom, and zoomed out to the whole board.
#include "app/boardview.h"

#include "core/grundbt.h"
#include "core/platine.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

class TBenchGate final : public TGrundBT {
public:
  TBenchGate() {
    SetInputCount(2);
    SetOutputCount(1);
  }
  const char* ClassName() const override { return "TBenchGate"; }
};

// Half gates, half wire pieces, spread over the whole board.
void BuildBoard(TPlatine& board, int objects) {
  for (int k = 0; k < objects / 2; ++k) {
    auto gate = std::make_unique<TBenchGate>();
    gate->MoveBy({(k % 50) * 380 + 100 - gate->X, (k / 50) * 190 + 100 - gate->Y});
    board.AddObject(std::move(gate));
  }
  for (int k = 0; k < objects - objects / 2; ++k) {
    const int x = (k % 50) * 380 + 40, y = (k / 50) * 190 + 60;
    board.AddSegment({x, y}, {x + 200, y});
  }
}

void BM_PaintBoardView(benchmark::State& state) {
  static int argc = 1;
  static char name[] = "bench_boardview";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new QApplication(argc, argv);
  TPlatine board;
  BuildBoard(board, int(state.range(0)));
  TPlatineView view(board);
  view.resize(1200, 900);
  // Zoom 5 shows a part of the board as a user sees it; zoom 0.5 the whole board, every object painted.
  view.SetZoom(state.range(1) / 10.0);
  view.SetScroll(2000, 1000);
  QImage image(view.viewport()->size(), QImage::Format_RGB32);
  for (auto _ : state) {
    QPainter painter(&image);
    TCanvas canvas(painter);
    view.SetMapping(canvas);
    view.PaintBoard(canvas);
  }
}
BENCHMARK(BM_PaintBoardView)->Args({5000, 50})->Args({5000, 5})->Unit(benchmark::kMillisecond);

} // namespace
