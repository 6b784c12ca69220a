// One step of a formula component fed by a signal that changes in every step,
// so that every step substitutes and evaluates, beside a plain reference loop
// that computes the same formula on doubles over the same values. The two run
// in alternating batches, timed in the thread's processor time; "ratio" is the
// component's time over the reference's, the median of the pairs with its
// quartiles and extremes. The text rewriting that formulas outside the token
// grammar take is measured alone.
#include "bench_support.h"
#include "components/bt_formel.h"
#include "components/formula.h"

#include <benchmark/benchmark.h>
#include <cmath>

namespace {

// A sawtooth of 1,000 values from -5 to 4.99, so the substituted text changes
// in every step.
constexpr int SignalLength = 1000;
struct TSignal {
  double Values[SignalLength];
  TSignal() {
    for (int k = 0; k < SignalLength; ++k)
      Values[k] = double(Extended(k) * 0.01L - 5.0L);
  }
};
const TSignal Signal;

// Steps in a batch: passes over the signal, so many that reading the clock
// (about a microsecond here) weighs a few percent of the reference's batch.
constexpr int Passes = 100;
constexpr int BatchSteps = Passes * SignalLength;

template <class Reference> void RunPaired(benchmark::State& state, const char* formula, Reference reference) {
  TBTFormel component;
  component.SetFormula(QLatin1String(formula));
  Extended input = 0.0L;
  component.InputCells[0] = &input;
  component.Reset();
  const Extended& output = *component.Outputs[0].Cell;

  // The component gives the formula's value cut to 15 digits. This pass also
  // leaves the value after the reset behind, so that only the signal can
  // count as a change below.
  for (int k = 0; k < SignalLength; ++k) {
    input = Signal.Values[k];
    component.Calculate();
    const double expected = reference(Signal.Values[k]);
    if (std::fabs(double(output) - expected) > 1e-12 * std::fmax(1.0, std::fabs(expected))) {
      state.SkipWithError("the component and the reference loop disagree");
      return;
    }
  }
  int at = 0;
  TChangeCounter watch;
  watch.Watch(&output);
  const auto step = [&] {
    input = Signal.Values[at];
    component.Calculate();
    at = (at + 1) % SignalLength;
  };
  if (!RequireChanges(state, watch, SignalLength, step, "changes_per_1000_steps",
                      "the formula's output does not change: it measures a component standing still"))
    return;

  TPairedBatches turns;
  for (auto _ : state)
    turns.Run([&](int side) {
      for (int pass = 0; pass < Passes; ++pass) {
        if (side == 0) {
          for (const double x : Signal.Values)
            benchmark::DoNotOptimize(reference(x));
        } else {
          for (const double x : Signal.Values) {
            input = x;
            component.Calculate();
          }
        }
      }
    });
  // Side 1 over side 0: component time over reference time.
  turns.Report(state, "ratio");
  state.counters["reference_ns"] = turns.MedianSeconds(0, BatchSteps) * 1e9;
  state.counters["component_ns"] = turns.MedianSeconds(1, BatchSteps) * 1e9;
}

void BM_FormulaLinear(benchmark::State& state) {
  RunPaired(state, "E0*2+1", [](double x) { return x * 2 + 1; });
}
BENCHMARK(BM_FormulaLinear)->MinTime(1.0);

void BM_FormulaMixed(benchmark::State& state) {
  RunPaired(state, "SIN(E0)*2+E0^2/3-1", [](double x) { return std::sin(x) * 2 + x * x / 3 - 1; });
}
BENCHMARK(BM_FormulaMixed)->MinTime(1.0);

// The mixed formula substituted and rewritten as text.
void BM_FormulaMixedAsText(benchmark::State& state) {
  const std::vector<TFormulaPiece> pieces = CutFormula("SIN(E0)*2+E0^2/3-1");
  std::string substituted;
  int at = 0;
  for (auto _ : state) {
    const double x = Signal.Values[at];
    at = (at + 1) % SignalLength;
    SubstituteFormula(pieces, {&x, 1}, substituted);
    double value = 0.0;
    benchmark::DoNotOptimize(EvaluateFormula(substituted, value));
    benchmark::DoNotOptimize(value);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FormulaMixedAsText);

} // namespace
