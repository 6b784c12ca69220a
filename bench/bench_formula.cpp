// One step of a formula component fed by a signal that changes in every step,
// so every step substitutes and evaluates, beside a plain reference loop that
// computes the same formula on doubles, and beside the text rewriting that
// formulas outside the token grammar take.
#include "components/bt_formel.h"
#include "components/formula.h"
#include "components/registration.h"

#include <benchmark/benchmark.h>
#include <cmath>

namespace {

// A sawtooth of 1,000 values, so the substituted text changes in every step.
Extended Signal(int64_t step) { return Extended(step % 1000) * 0.01L - 5.0L; }

void RunFormula(benchmark::State& state, const char* formula) {
  TBTFormel component;
  component.SetFormula(QLatin1String(formula));
  Extended input = 0.0L;
  component.InputCells[0] = &input;
  component.Reset();
  int64_t step = 0;
  for (auto _ : state) {
    input = Signal(step++);
    component.Calculate();
    benchmark::DoNotOptimize(component.OutputCells[0]);
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_FormulaLinear(benchmark::State& state) { RunFormula(state, "E0*2+1"); }
void BM_FormulaMixed(benchmark::State& state) { RunFormula(state, "SIN(E0)*2+E0^2/3-1"); }

// The mixed formula substituted and rewritten as text.
void BM_FormulaMixedAsText(benchmark::State& state) {
  const std::vector<TFormulaPiece> pieces = CutFormula("SIN(E0)*2+E0^2/3-1");
  std::string substituted;
  int64_t step = 0;
  for (auto _ : state) {
    const double x = double(Signal(step++));
    SubstituteFormula(pieces, {&x, 1}, substituted);
    double value = 0.0;
    benchmark::DoNotOptimize(EvaluateFormula(substituted, value));
    benchmark::DoNotOptimize(value);
  }
  state.SetItemsProcessed(state.iterations());
}

// The same two formulas computed directly.
void BM_ReferenceLinear(benchmark::State& state) {
  int64_t step = 0;
  for (auto _ : state) {
    const double x = double(Signal(step++));
    benchmark::DoNotOptimize(x * 2 + 1);
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_ReferenceMixed(benchmark::State& state) {
  int64_t step = 0;
  for (auto _ : state) {
    const double x = double(Signal(step++));
    benchmark::DoNotOptimize(std::sin(x) * 2 + x * x / 3 - 1);
  }
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_FormulaLinear);
BENCHMARK(BM_FormulaMixed);
BENCHMARK(BM_FormulaMixedAsText);
BENCHMARK(BM_ReferenceLinear);
BENCHMARK(BM_ReferenceMixed);

} // namespace
