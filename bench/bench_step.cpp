// The simulation step against a plain hand-written loop of the same circuit
// (virtual Calculate, long double cells), both in this binary. Each benchmark
// runs the two in turns, so the machine's noise falls on both alike, and
// reports "ratio" = reference time / project time: 1 or more means the step is
// at least as fast as the plain loop. A component family joins by adding its
// kinds (the project's class and its plain twin) to a circuit below.
#include "step_circuits.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>

namespace {

using namespace stepbench;

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Batches of steps of the two sides in turns. The machine is shared and noisy:
// the ratio compares the fastest batch of each side, which is what the code
// does when nothing disturbs it; "ratio_sum" compares the sums of all batches.
void RunTurns(benchmark::State& state, TCircuit& c, int batch) {
  c.Start();
  for (int k = 0; k < 1000; ++k) {
    c.board.SimulationStep();
    c.Step();
  }
  if (!c.Agree()) {
    state.SkipWithError("the step and the reference loop disagree");
    return;
  }
  using clock = std::chrono::steady_clock;
  double project = 0, reference = 0;
  double bestProject = 1e9, bestReference = 1e9;
  for (auto _ : state) {
    const auto t0 = clock::now();
    for (int k = 0; k < batch; ++k)
      c.board.SimulationStep();
    benchmark::ClobberMemory();
    const auto t1 = clock::now();
    for (int k = 0; k < batch; ++k)
      c.Step();
    benchmark::ClobberMemory();
    const auto t2 = clock::now();
    project += Seconds(t1 - t0);
    reference += Seconds(t2 - t1);
    bestProject = std::min(bestProject, Seconds(t1 - t0));
    bestReference = std::min(bestReference, Seconds(t2 - t1));
    state.SetIterationTime(Seconds(t1 - t0));
  }
  state.counters["project_ns"] = bestProject / batch * 1e9;
  state.counters["reference_ns"] = bestReference / batch * 1e9;
  state.counters["ratio"] = bestReference / bestProject;
  state.counters["ratio_sum"] = reference / project;
  state.counters["steps_per_s"] = batch / bestProject;
}

void BM_StepRing20Inverters(benchmark::State& state) {
  TPlatine board;
  TCircuit c(board);
  BuildRing(c, 20);
  RunTurns(state, c, 500);
}
BENCHMARK(BM_StepRing20Inverters)->UseManualTime()->MinTime(0.5);

void BM_Step1000MixedGates(benchmark::State& state) {
  TPlatine board;
  TCircuit c(board);
  BuildMixed(c, Gates, 1000);
  RunTurns(state, c, 5);
}
BENCHMARK(BM_Step1000MixedGates)->UseManualTime()->MinTime(0.5);

void BM_Step1000FlipFlopsAndCounters(benchmark::State& state) {
  TPlatine board;
  TCircuit c(board);
  BuildFlipFlopsAndCounters(c, 100);
  RunTurns(state, c, 5);
}
BENCHMARK(BM_Step1000FlipFlopsAndCounters)->UseManualTime()->MinTime(0.5);

} // namespace
