// Preparing a large circuit for a run, and the simulation step itself.
#include "bench_support.h"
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

// A ring of inverters joined by wires of `piecesPerWire` segments each. Stepped
// in list order, an even ring settles at once; an odd one flips every gate in
// every step.
std::vector<TBenchNot*> BuildRing(TPlatine& board, int gates, int piecesPerWire) {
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
  return ring;
}

void BM_PrepareRun5000Segments(benchmark::State& state) {
  TPlatine board;
  BuildRing(board, 500, 10); // 5,000 wire pieces and 1,000 pin stubs
  for (auto _ : state)
    board.StartSimulation();
  state.counters["segments"] = double(board.SegmentList.size());
}
BENCHMARK(BM_PrepareRun5000Segments)->Unit(benchmark::kMillisecond);

void BM_Step1001Gates(benchmark::State& state) {
  TPlatine board;
  const std::vector<TBenchNot*> ring = BuildRing(board, 1001, 1);
  board.StartSimulation();
  TChangeCounter watch;
  for (const TBenchNot* gate : ring)
    watch.Watch(gate->Outputs[0].Cell);
  // A ring standing still is skipped with an error; the loop then runs no step.
  RequireChanges(
      state, watch, 100, [&] { board.SimulationStep(); }, "changes_per_100_steps",
      "the ring does not oscillate");
  for (auto _ : state)
    board.SimulationStep();
  state.SetItemsProcessed(state.iterations() * int64_t(ring.size()));
}
BENCHMARK(BM_Step1001Gates);

} // namespace
