// The simulation step against a plain hand-written loop of the same circuit
// (virtual Calculate, long double cells in one array), both in this binary.
// Each benchmark runs the two in alternating batches, timed in the thread's
// processor time, and reports "ratio" = reference time / project time as the
// median of the pairs, with its quartiles and extremes: 1 or more means the step
// is at least as fast as the plain loop. A component family joins by adding
// its kinds (the project's class and its plain twin) to a circuit below.
#include "bench_support.h"
#include "step_circuits.h"

#include <benchmark/benchmark.h>

namespace {

using namespace stepbench;

constexpr int WatchSteps = 100;

void RunTurns(benchmark::State& state, TCircuit& c, int batch) {
  c.Start();
  TChangeCounter watch;
  for (const TIOBauteil* component : c.components)
    for (int j = 0; j < component->OutputCount; ++j)
      watch.Watch(component->Outputs[j].Cell);
  const auto both = [&] {
    c.board.SimulationStep();
    c.Step();
  };
  if (!RequireChanges(state, watch, WatchSteps, both, "changes_per_100_steps",
                      "the circuit's outputs do not change: it measures a board standing still"))
    return;
  for (int k = 0; k < 1000; ++k)
    both();
  if (!c.Agree()) {
    state.SkipWithError("the step and the reference loop disagree");
    return;
  }
  TPairedBatches turns;
  for (auto _ : state)
    turns.Run([&](int side) {
      if (side == 0)
        for (int k = 0; k < batch; ++k)
          c.board.SimulationStep();
      else
        for (int k = 0; k < batch; ++k)
          c.Step();
    });
  // Side 1 over side 0: reference time over project time.
  turns.Report(state, "ratio");
  state.counters["project_ns"] = turns.MedianSeconds(0, batch) * 1e9;
  state.counters["reference_ns"] = turns.MedianSeconds(1, batch) * 1e9;
  state.counters["outputs"] = double(watch.Watched());
}

void BM_StepRing21Inverters(benchmark::State& state) {
  TPlatine board;
  TCircuit c(board);
  BuildRing(c, 21);
  RunTurns(state, c, 2000);
}
BENCHMARK(BM_StepRing21Inverters)->MinTime(0.5);

void BM_Step1000MixedGates(benchmark::State& state) {
  TPlatine board;
  TCircuit c(board);
  BuildMixed(c, Gates, 1000);
  RunTurns(state, c, 20);
}
BENCHMARK(BM_Step1000MixedGates)->MinTime(0.5);

void BM_Step1000FlipFlopsAndCounters(benchmark::State& state) {
  TPlatine board;
  TCircuit c(board);
  BuildFlipFlopsAndCounters(c, 100);
  RunTurns(state, c, 20);
}
BENCHMARK(BM_Step1000FlipFlopsAndCounters)->MinTime(0.5);

} // namespace
