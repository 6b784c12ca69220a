// Preparing a large circuit for a run, and the simulation step itself.
#include "core/grundbt.h"
#include "core/platine.h"
#include "core/segment.h"

#include <benchmark/benchmark.h>

namespace {

class TBenchNot final : public TGrundBT {
public:
  TBenchNot() {
    SetInputCount(1);
    SetOutputCount(1);
  }
  const char* ClassName() const override { return "TBenchNot"; }
  void Calculate() override { SetOutputBool(0, !GetInputBool(0)); }
};

// A ring of inverters joined by wires of `piecesPerWire` segments each.
void BuildRing(TPlatine& board, int gates, int piecesPerWire) {
  std::vector<TBenchNot*> ring;
  for (int k = 0; k < gates; ++k) {
    auto gate = std::make_unique<TBenchNot>();
    gate->MoveBy({(k % 50) * 400 - gate->X, (k / 50) * 400 - gate->Y});
    ring.push_back(gate.get());
    board.AddObject(std::move(gate));
  }
  for (int k = 0; k < gates; ++k) {
    const TPinRec& from = ring[k]->Outputs[0];
    const TPinRec& to = ring[(k + 1) % gates]->Inputs[0];
    TPoint a{from.X, from.Y};
    for (int p = 1; p < piecesPerWire; ++p) {
      const TPoint b{from.X + p * 2, from.Y + (p % 2) * 2};
      board.AddSegment(a, b);
      a = b;
    }
    board.AddSegment(a, {to.X, to.Y});
  }
}

void BM_PrepareRun5000Segments(benchmark::State& state) {
  TPlatine board;
  BuildRing(board, 500, 10); // 5,000 wire pieces and 1,000 pin stubs
  for (auto _ : state)
    board.StartSimulation();
  state.counters["segments"] = double(board.SegmentList.size());
}
BENCHMARK(BM_PrepareRun5000Segments)->Unit(benchmark::kMillisecond);

void BM_Step1000Gates(benchmark::State& state) {
  TPlatine board;
  BuildRing(board, 1000, 1);
  board.StartSimulation();
  for (auto _ : state)
    board.SimulationStep();
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Step1000Gates);

} // namespace
