// The step of 100 cells of analog blocks (arithmetic, sample and hold,
// comparator, trigger, limiter, amplifier, relay, A/D and D/A converters)
// beside a plain reference loop of the same model (virtual Calculate, long
// double cells), with the ratio project/reference. The outputs of both are
// compared after the runs.
#include "bench_support.h"
#include "components/bt_analog.h"
#include "components/registration.h"
#include "core/platine.h"
#include "core/registry.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

// An input source {component, output}; -1: open.
struct TSource {
  // Index of the source part within the same cell, and which of its outputs; a default TSource is
  // an open input.
  int component = -1, output = 0;
};
// The type name goes both to the registry and to MakeRef; input pins beyond the listed ones stay
// open.
struct TPart {
  const char* type;
  std::vector<TSource> inputs;
};
// A ramp (fixed step, adder and sample and hold fed back) and what follows from it.
const std::vector<TPart> Cell = {
    {"TBTFest", {}},
    {"TBTAdd", {{0, 0}, {2, 0}}},
    {"TBTSample", {{1, 0}, {}}},
    {"TBTMul", {{2, 0}, {2, 0}}},
    {"TBTDiv", {{3, 0}, {1, 0}}},
    {"TBTTrigger", {{4, 0}}},
    {"TBTAnalogVgl", {{3, 0}, {1, 0}}},
    {"TBTLimiter", {{5, 0}, {3, 0}, {1, 0}, {0, 0}}},
    {"TBTVerstaerker", {{4, 0}, {1, 0}, {0, 0}}},
    {"TBTADC", {{4, 0}}},
    {"TBTDAC", {{9, 7}, {9, 6}, {9, 5}, {9, 4}, {9, 3}, {9, 2}, {9, 1}, {9, 0}}},
    {"TBTRelais", {{3, 0}, {4, 0}, {6, 2}}},
    {"TBTSub", {{8, 0}, {11, 0}}},
};
// With 13 parts per cell, 100 cells give the 1,300 blocks named in the benchmarks.
constexpr int Cells = 100;
constexpr long double Step = 0.001L;

// The reference model: the same rules on bare cells.
using Cell_t = long double;
// One cell shared by every open reference input: V reads it as 0, while In compares the pointer
// first and counts it as high.
Cell_t OpenInput = 0.0L;

struct TRef {
  virtual ~TRef() = default;
  virtual void Calculate() {}
  virtual void Reset() {}
  Cell_t V(int i) const { return *in[i]; }
  // An open input is true, otherwise the threshold is 2.5: the sample's open second input
  // therefore takes a sample in every step.
  bool In(int i) const { return in[i] == &OpenInput || *in[i] >= 2.5L; }
  void Out(int j, bool b) { out[j] = b ? 5.0L : 0.0L; }
  std::vector<Cell_t*> in;
  std::vector<Cell_t> out;
};

struct TRefFest final : TRef {
  // The constant only writes its output here, so Reset must run after the out vectors are sized;
  // Calculate leaves it alone.
  void Reset() override { out[0] = Step; }
};
struct TRefAdd final : TRef {
  void Calculate() override { out[0] = 0.0L + V(0) + V(1); }
};
struct TRefSample final : TRef {
  void Calculate() override {
    // Refs are calculated in list order, so the adder (index 1) reads the previous step's held
    // value. Step 1: add = 0.001 + 0, held = 0.001; step 2: add = 0.002, and so on, one Step per
    // step.
    if (In(1)) held = V(0);
    out[0] = held;
  }
  Cell_t held = 0.0L;
};
struct TRefMul final : TRef {
  void Calculate() override { out[0] = 1.0L * V(0) * V(1); }
};
struct TRefDiv final : TRef {
  // A zero divisor yields 1e12 instead of dividing. Step 1 in a cell: mul = 0.001 × 0.001 = 1e-6,
  // div = 1e-6 / 0.001 = 0.001.
  void Calculate() override { out[0] = V(1) == 0.0L ? 1e12L : V(0) / V(1); }
};
struct TRefTrigger final : TRef {
  void Calculate() override { Out(0, V(0) > 0.0L); }
};
struct TRefCompare final : TRef {
  void Calculate() override {
    const Cell_t a = V(0), b = V(1);
    Out(0, a < b), Out(1, a == b), Out(2, a > b);
  }
};
struct TRefLimiter final : TRef {
  void Calculate() override {
    const bool en = In(0);
    const Cell_t x = V(1), hi = V(2), lo = V(3);
    // Clipping happens only while input 0 is high; if x lies both above hi and below lo, the low
    // bound wins.
    const bool clipH = en && x > hi, clipL = en && x < lo;
    out[2] = clipL ? lo : clipH ? hi : x;
    Out(0, clipL), Out(1, clipH);
  }
};
struct TRefAmplifier final : TRef {
  // std::clamp requires -limit <= limit, so the limits must not be negative.
  static Cell_t L(Cell_t x, Cell_t limit) { return std::clamp(x, -limit, limit); }
  void Calculate() override { out[0] = L(L(V(0), 1e20L) * L(V(1), 1e12L) + L(V(2), 1e20L), 1e20L); }
};
struct TRefADC final : TRef {
  void Calculate() override {
    Cell_t x = V(0);
    // The negated test also sends NaN to 0, not only negative values.
    if (!(x > 0.0L)) x = 0.0L;
    if (x > 5.0L) x = 5.0L;
    // The code lies within 0..255 after the clamp (x = 5 gives 255); the loop puts bit i on output
    // 7 - i, so output 0 carries the top bit.
    const uint16_t code = uint16_t(std::nearbyintl(x / step));
    for (int i = 0; i < 8; ++i)
      Out(7 - i, (code >> i) & 1u);
  }
  Cell_t step = 5.0L / 255;
};
struct TRefDAC final : TRef {
  void Calculate() override {
    // Input i weighs 2^i. The cell wires DAC input i to ADC output 7 - i, which is bit i, so the
    // DAC rebuilds the ADC's code as code × 5/255.
    uint32_t code = 0;
    for (int i = 0; i < 8; ++i)
      code |= uint32_t(In(i)) << i;
    out[0] = code * (5.0L / 255) + 0.0L;
  }
};
struct TRefRelay final : TRef {
  // Input 2 chooses input 1 when high, else input 0; in the cell it is the comparator's greater
  // output.
  void Calculate() override { out[0] = V(In(2) ? 1 : 0); }
};
struct TRefSub final : TRef {
  void Calculate() override { out[0] = V(0) - V(1); }
};

// Any name not matched falls through to the subtractor.
std::unique_ptr<TRef> MakeRef(const std::string& t) {
  if (t == "TBTFest") return std::make_unique<TRefFest>();
  if (t == "TBTAdd") return std::make_unique<TRefAdd>();
  if (t == "TBTSample") return std::make_unique<TRefSample>();
  if (t == "TBTMul") return std::make_unique<TRefMul>();
  if (t == "TBTDiv") return std::make_unique<TRefDiv>();
  if (t == "TBTTrigger") return std::make_unique<TRefTrigger>();
  if (t == "TBTAnalogVgl") return std::make_unique<TRefCompare>();
  if (t == "TBTLimiter") return std::make_unique<TRefLimiter>();
  if (t == "TBTVerstaerker") return std::make_unique<TRefAmplifier>();
  if (t == "TBTADC") return std::make_unique<TRefADC>();
  if (t == "TBTDAC") return std::make_unique<TRefDAC>();
  if (t == "TBTRelais") return std::make_unique<TRefRelay>();
  return std::make_unique<TRefSub>();
}

// Builds the project board and the reference side by side from Cell; refs[k] mirrors
// components[k], and reference inputs point straight into other refs' out vectors.
struct TCircuits {
  TPlatine board;
  std::vector<TIOBauteil*> components;
  std::vector<std::unique_ptr<TRef>> refs;

  TCircuits() {
    // CreateRegistered below can only find types after this registration.
    RegisterComponentClasses();
    for (int c = 0; c < Cells; ++c) {
      const int first = int(components.size());
      for (size_t k = 0; k < Cell.size(); ++k) {
        auto object = CreateRegistered(QLatin1String(Cell[k].type));
        auto* component = static_cast<TIOBauteil*>(object.get());
        // The constant gets the same Step as TRefFest, so both ramps rise alike.
        if (auto* fest = dynamic_cast<TBTFest*>(component)) fest->Value = Step;
        // MoveBy takes an offset; subtracting the current position places part k of cell c at
        // (k*400, c*900).
        component->MoveBy({int(k) * 400 - component->X, c * 900 - component->Y});
        components.push_back(component);
        board.AddObject(std::move(object));
        auto ref = MakeRef(Cell[k].type);
        // The out vector is sized here, before any input pointer into it is taken; resizing it
        // later would leave those pointers dangling.
        ref->out.assign(component->OutputCount, 0.0L);
        refs.push_back(std::move(ref));
      }
      for (size_t k = 0; k < Cell.size(); ++k) {
        TIOBauteil& to = *components[first + k];
        TRef& ref = *refs[first + k];
        for (int i = 0; i < to.InputCount; ++i) {
          const TSource source = i < int(Cell[k].inputs.size()) ? Cell[k].inputs[i] : TSource{};
          if (source.component < 0) {
            ref.in.push_back(&OpenInput);
            continue;
          }
          const TPinRec& from = components[first + source.component]->Outputs[source.output];
          board.AddSegment({from.X, from.Y}, {to.Inputs[i].X, to.Inputs[i].Y});
          ref.in.push_back(&refs[first + source.component]->out[source.output]);
        }
      }
    }
    // The refs are reset after the board starts, so both models begin from their reset state.
    board.StartSimulation();
    for (auto& ref : refs)
      ref->Reset();
  }

  bool Same() const {
    for (size_t k = 0; k < refs.size(); ++k)
      if (components[k]->OutputCells != refs[k]->out) return false;
    return true;
  }
};

TCircuits& Circuits() {
  // Built once and shared by the two plain benchmarks, so each continues from the state the other
  // left.
  static TCircuits circuits;
  return circuits;
}

void BM_Step1300AnalogBlocks(benchmark::State& state) {
  TCircuits& c = Circuits();
  for (auto _ : state)
    c.board.SimulationStep();
  state.SetItemsProcessed(state.iterations() * int64_t(c.components.size()));
  state.counters["steps/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_Reference1300AnalogBlocks(benchmark::State& state) {
  TCircuits& c = Circuits();
  for (auto _ : state)
    for (auto& ref : c.refs)
      ref->Calculate();
  state.SetItemsProcessed(state.iterations() * int64_t(c.refs.size()));
  state.counters["steps/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// Both models from the same start, in alternating batches of the same number
// of steps, so that a busy machine slows both alike; their outputs must agree
// value for value. "project/reference" is the reference's time over the
// project's, the median of the pairs of batches with its spread.
void BM_RatioProjectToReference(benchmark::State& state) {
  // A fresh copy, so both models start together, unaffected by earlier runs.
  TCircuits c;
  const auto referenceStep = [&] {
    for (auto& ref : c.refs)
      ref->Calculate();
  };
  TChangeCounter watch;
  for (const TIOBauteil* component : c.components)
    for (const TPinRec& output : component->Outputs)
      watch.Watch(output.Cell);
  // A circuit standing still is skipped with an error; the loop then runs no batch.
  RequireChanges(
      state, watch, 100,
      [&] {
        c.board.SimulationStep();
        referenceStep();
      },
      "output_changes_per_100_steps", "the outputs do not change: the ramps stand still");
  constexpr int Steps = 2000;
  TPairedBatches batches;
  for (auto _ : state)
    batches.Run([&](int side) {
      for (int s = 0; s < Steps; ++s)
        side == 0 ? c.board.SimulationStep() : referenceStep();
    });
  // Both models ran the same number of steps (warm-up and batches), so their outputs must agree
  // value for value.
  if (!c.Same()) state.SkipWithError("the project and the reference differ");
  // The inverse of the median seconds per step gives steps per second.
  state.counters["project steps/s"] = 1 / batches.MedianSeconds(0, Steps);
  state.counters["reference steps/s"] = 1 / batches.MedianSeconds(1, Steps);
  batches.Report(state, "project/reference");
}

BENCHMARK(BM_Step1300AnalogBlocks);
BENCHMARK(BM_Reference1300AnalogBlocks);
BENCHMARK(BM_RatioProjectToReference)->Unit(benchmark::kMillisecond);

} // namespace
