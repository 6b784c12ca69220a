// The step of 1,000 mixed flip-flops and counters beside a plain reference
// loop of the same model (virtual Calculate, long double cells), with the
// ratio project/reference. The outputs of both are compared after the runs.
#include "components/registration.h"
#include "core/iobauteil.h"
#include "core/platine.h"
#include "core/registry.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <vector>

namespace {

// One cell of the circuit: a D latch fed back on itself toggles in every step
// and clocks the rest. An input source {component, output}; -1: open.
struct TSource {
  // Component is the index of a part in the same cell (its place in Cell) and output is a pin of
  // that part; the default -1 ties the input to OpenInput.
  int component = -1, output = 0;
};
struct TPart {
  const char* type;
  std::vector<TSource> inputs;
};
// Part 0 feeds its output 0 back to its input 0, parts 1 to 5 each take their clock from output 1
// of the part before, and outputs 4, 3 and 2 of the 4-bit counter feed the last two flip-flops.
const std::vector<TPart> Cell = {
    {"TBTDFFZ", {{0, 0}, {}}},
    {"TBTJKFF", {{}, {}, {0, 1}, {}, {}}},
    {"TBTJKFF", {{}, {}, {1, 1}, {}, {}}},
    {"TBTJKFF", {{}, {}, {2, 1}, {}, {}}},
    {"TBTJKFF", {{}, {}, {3, 1}, {}, {}}},
    {"TBTJKFF", {{}, {}, {4, 1}, {}, {}}},
    {"TBTCNT4", {{0, 1}, {}, {}, {}, {}}},
    {"TBTCNT16", {{1, 1}, {}, {}, {}, {}}},
    {"TBTDFFF", {{}, {6, 4}, {0, 1}, {}}},
    {"TBTRSFFF", {{}, {6, 3}, {0, 1}, {6, 2}, {}}},
};
// 100 cells of ten parts give the 1,000 components the benchmarks count.
constexpr int Cells = 100;

// The reference model: the same rules on bare cells.
using Cell_t = long double;
// 5.0 is above the 2.5 threshold of In, so every open input of every reference reads high through
// this one cell.
Cell_t OpenInput = 5.0L;

struct TRef {
  virtual ~TRef() = default;
  virtual void Calculate() = 0;
  virtual void Reset() = 0;
  // Inputs are read through pointers into other references' out vectors, so a source that
  // calculated earlier in the same step already shows its new value.
  bool In(int i) const { return *in[i] >= 2.5L; }
  void Out(int j, bool b) { out[j] = b ? 5.0L : 0.0L; }
  std::vector<Cell_t*> in;
  std::vector<Cell_t> out;
};

// With input 1 open the latch always passes, and d comes from its own output 0, which holds !d;
// output 1 flips every step: 1 after Reset, then 0, then 1.
struct TRefDLatch final : TRef {
  void Calculate() override {
    if (!In(1)) return;
    const bool d = In(0);
    Out(1, d);
    Out(0, !d);
  }
  void Reset() override { Out(1, true), Out(0, false); }
};

struct TRefEdge : TRef {
  // Outputs are written only when q differs from stored: output 1 carries Q, output 0 its
  // complement.
  void Show(uint8_t q) {
    if (q == stored) return;
    Out(1, q);
    Out(0, !q);
    stored = q;
  }
  void Reset() override { Out(1, true), Out(0, false), stored = 1; }
  uint8_t prev = 0, stored = 1;
};

// Inputs in order: set, J, clock, K, reset; set and reset act when low.
struct TRefJK final : TRefEdge {
  void Calculate() override {
    const bool s = In(0), jj = In(1), c = In(2), kk = In(3), r = In(4);
    const bool falling = prev && !c, rising = !prev && c;
    prev = c;
    // Reset low wins over set low; with both high q holds stored unless the clock edge below
    // changes it.
    uint8_t q = !r ? 0 : !s ? 1 : stored;
    if (s && r) {
      // J and K are sampled on the rising edge and applied on the falling one: both 1 toggles, J=1
      // K=0 gives 1, J=0 K=1 gives 0, both 0 keeps q.
      if (falling) {
        if (j && k)
          q = !stored;
        else if (j || k)
          q = j;
      } else if (rising) {
        j = jj;
        k = kk;
      }
    }
    Show(q);
  }
  void Reset() override { TRefEdge::Reset(), j = k = 0; }
  uint8_t j = 0, k = 0;
};

// Inputs set, D, clock, reset; on a falling clock edge with set and reset high, q takes D.
struct TRefD final : TRefEdge {
  void Calculate() override {
    const bool s = In(0), d = In(1), c = In(2), r = In(3);
    const bool falling = prev && !c;
    prev = c;
    uint8_t q = !r ? 0 : !s ? 1 : stored;
    if (s && r && falling) q = d;
    Show(q);
  }
};

struct TRefRS final : TRefEdge {
  void Calculate() override {
    const bool ns = In(0), s = In(1), c = In(2), r = In(3), nr = In(4);
    const bool falling = prev && !c;
    prev = c;
    uint8_t q = !nr ? 0 : !ns ? 1 : stored;
    if (ns && nr) {
      if (falling) {
        q = master;
      } else {
        // While the clock is not falling, a high S sets master and a high R clears it, R winning
        // when both are high; the next falling edge copies master to q.
        if (s) master = 1;
        if (r) master = 0;
      }
    }
    Show(q);
  }
  void Reset() override { TRefEdge::Reset(), master = 1; }
  uint8_t master = 1;
};

// Output 0 is the carry and outputs 1 to bits the count, most significant first, so output 4 of
// the 4-bit counter carries bit 0; inputs are clock, reset (low), up and two enables.
struct TRefCounter final : TRef {
  explicit TRefCounter(int bits) : bits(bits), max((1 << bits) - 1) {}
  void Calculate() override {
    const bool c = In(0), rst = In(1), up = In(2), ent = In(3), enp = In(4);
    const bool falling = prev && !c;
    prev = c;
    int32_t n = count;
    // Reset low forces 0; otherwise a falling edge with both enables counts, for 4 bits wrapping
    // 15 to 0 up and 0 to 15 down.
    if (!rst)
      n = 0;
    else if (falling && ent && enp)
      n = up ? (count >= max ? 0 : count + 1) : (count == 0 ? max : count - 1);
    if (n != count) {
      for (int b = 0; b < bits; ++b)
        Out(bits - b, (n >> b) & 1);
      count = n;
    }
    // The carry written here is the one from the previous call, so the carry output lags the count
    // by one step.
    Out(0, carry);
    carry = ent && n == (up ? max : 0);
  }
  void Reset() override {
    for (int j = 0; j <= bits; ++j)
      Out(j, false);
    carry = 0;
    count = 0;
  }
  int bits;
  int32_t max;
  uint8_t prev = 0, carry = 0;
  int32_t count = 0;
};

// Any type not named above becomes a counter: 4 bits for TBTCNT4, else 16.
std::unique_ptr<TRef> MakeRef(const char* type) {
  const std::string t = type;
  if (t == "TBTDFFZ") return std::make_unique<TRefDLatch>();
  if (t == "TBTJKFF") return std::make_unique<TRefJK>();
  if (t == "TBTDFFF") return std::make_unique<TRefD>();
  if (t == "TBTRSFFF") return std::make_unique<TRefRS>();
  return std::make_unique<TRefCounter>(t == "TBTCNT4" ? 4 : 16);
}

struct TCircuits {
  TPlatine board;
  std::vector<TIOBauteil*> components;
  std::vector<std::unique_ptr<TRef>> refs;

  TCircuits() {
    RegisterComponentClasses();
    for (int c = 0; c < Cells; ++c) {
      const int first = int(components.size());
      // Every part and reference of a cell exists, with out sized, before the second loop takes
      // addresses into out.
      for (size_t k = 0; k < Cell.size(); ++k) {
        auto object = CreateRegistered(QLatin1String(Cell[k].type));
        auto* component = static_cast<TIOBauteil*>(object.get());
        // MoveBy takes an offset, so subtracting the current position places part k of cell c at
        // (k*400, c*900).
        component->MoveBy({int(k) * 400 - component->X, c * 900 - component->Y});
        components.push_back(component);
        board.AddObject(std::move(object));
        auto ref = MakeRef(Cell[k].type);
        // out is sized only here, so addresses into it stay valid; the references sit behind
        // unique_ptr, so growing refs does not move them.
        ref->out.assign(component->OutputCount, 0.0L);
        refs.push_back(std::move(ref));
      }
      for (size_t k = 0; k < Cell.size(); ++k) {
        TIOBauteil& to = *components[first + k];
        TRef& ref = *refs[first + k];
        for (size_t i = 0; i < Cell[k].inputs.size(); ++i) {
          const TSource source = Cell[k].inputs[i];
          if (source.component < 0) {
            ref.in.push_back(&OpenInput);
            continue;
          }
          const TPinRec& from = components[first + source.component]->Outputs[source.output];
          // The board wire and the reference pointer join the same output to the same input, so
          // both models share the wiring.
          board.AddSegment({from.X, from.Y}, {to.Inputs[i].X, to.Inputs[i].Y});
          ref.in.push_back(&refs[first + source.component]->out[source.output]);
        }
      }
    }
    board.StartSimulation();
    for (auto& ref : refs)
      ref->Reset();
  }

  // Components and references were pushed in the same order, so index k pairs them; references
  // write only 5.0 or 0.0, so their values compare exactly.
  bool Same() const {
    for (size_t k = 0; k < refs.size(); ++k)
      if (components[k]->OutputCells != refs[k]->out) return false;
    return true;
  }
};

// Built on first use and shared by the two step benchmarks; its state carries on from run to run.
TCircuits& Circuits() {
  static TCircuits circuits;
  return circuits;
}

void BM_Step1000FlipFlopsAndCounters(benchmark::State& state) {
  TCircuits& c = Circuits();
  for (auto _ : state)
    c.board.SimulationStep();
  // Each step computes all 1,000 components, so items count component updates.
  state.SetItemsProcessed(state.iterations() * int64_t(c.components.size()));
  // kIsRate divides the iteration count by the elapsed time, giving steps per second.
  state.counters["steps/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_Reference1000FlipFlopsAndCounters(benchmark::State& state) {
  TCircuits& c = Circuits();
  for (auto _ : state)
    for (auto& ref : c.refs)
      ref->Calculate();
  state.SetItemsProcessed(state.iterations() * int64_t(c.refs.size()));
  state.counters["steps/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// Both models from the same start, in turn for the same number of steps, so
// they are compared in one run; their outputs must agree value for value.
void BM_RatioProjectToReference(benchmark::State& state) {
  TCircuits c;
  constexpr int Steps = 2000;
  double project = 0, reference = 0;
  for (auto _ : state) {
    // Wall-clock times from steady_clock, summed per model over all iterations.
    const auto t0 = std::chrono::steady_clock::now();
    for (int s = 0; s < Steps; ++s)
      c.board.SimulationStep();
    const auto t1 = std::chrono::steady_clock::now();
    for (int s = 0; s < Steps; ++s)
      for (auto& ref : c.refs)
        ref->Calculate();
    const auto t2 = std::chrono::steady_clock::now();
    project += std::chrono::duration<double>(t1 - t0).count();
    reference += std::chrono::duration<double>(t2 - t1).count();
  }
  // Checked once after all iterations, both models having run Steps times iterations steps.
  if (!c.Same()) state.SkipWithError("the project and the reference differ");
  const double steps = double(Steps) * double(state.iterations());
  state.counters["project steps/s"] = steps / project;
  state.counters["reference steps/s"] = steps / reference;
  // Reference time over project time is the project's speed as a share of the reference's: 0.02 s
  // for the project and 0.01 s for the reference give 0.5.
  state.counters["project/reference"] = reference / project;
}

BENCHMARK(BM_Step1000FlipFlopsAndCounters);
BENCHMARK(BM_Reference1000FlipFlopsAndCounters);
BENCHMARK(BM_RatioProjectToReference)->Unit(benchmark::kMillisecond);

} // namespace
