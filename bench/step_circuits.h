// Circuits for the step benchmarks, each built twice from one netlist: placed
// and wired on a board with the project's component types, and as a plain
// hand-written loop of the same model (virtual Calculate, long double cells
// in one array indexed directly).
// A component family joins by adding its kinds: the project's class and its
// plain twin.
#pragma once

#include "components/bt_counters.h"
#include "components/bt_flipflops.h"
#include "components/bt_gates.h"
#include "core/platine.h"
#include "core/segment.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <iterator>
#include <memory>
#include <random>
#include <vector>

namespace stepbench {

using Cell = long double;
constexpr int MaxInputs = 5;

// One component of the reference loop. All value cells of a circuit lie in one
// array; a part names its inputs and its first output by index into it.
class TRefPart {
public:
  TRefPart(int inputs, int outputs) : inputs(inputs), outputs(outputs) {}
  virtual ~TRefPart() = default;
  virtual void Calculate(Cell* v) = 0;
  // The levels the project's Reset sets at the start of a run.
  virtual void Reset(Cell*) {}
  int inputs, outputs;
  int in[MaxInputs] = {}; // cell 0 is an open input: HIGH
  int out = 0;
};

inline bool High(Cell c) { return c >= 2.5L; }
inline Cell Level(bool b) { return b ? 5.0L : 0.0L; }

class TRefNot final : public TRefPart {
public:
  using TRefPart::TRefPart;
  void Calculate(Cell* v) override { v[out] = Level(!High(v[in[0]])); }
};

template <bool Negated> class TRefAnd final : public TRefPart {
public:
  using TRefPart::TRefPart;
  void Calculate(Cell* v) override {
    bool all = true;
    for (int i = 0; i < inputs; ++i)
      if (!High(v[in[i]])) {
        all = false;
        break;
      }
    v[out] = Level(all != Negated);
  }
};

template <bool Negated> class TRefOr final : public TRefPart {
public:
  using TRefPart::TRefPart;
  void Calculate(Cell* v) override {
    bool any = false;
    for (int i = 0; i < inputs; ++i)
      if (High(v[in[i]])) {
        any = true;
        break;
      }
    v[out] = Level(any != Negated);
  }
};

class TRefExor final : public TRefPart {
public:
  using TRefPart::TRefPart;
  void Calculate(Cell* v) override {
    bool odd = false;
    for (int i = 0; i < inputs; ++i)
      odd ^= High(v[in[i]]);
    v[out] = Level(odd);
  }
};

// Flip-flops: Q on output 1, /Q on output 0, Q HIGH after the reset.
class TRefFlipFlop : public TRefPart {
public:
  using TRefPart::TRefPart;
  void Reset(Cell* v) override {
    v[out + 1] = Level(true);
    v[out] = Level(false);
    stored = 1;
    prev = 0;
  }

protected:
  // Edge types write their outputs only when Q changes.
  void Show(Cell* v, uint8_t q) {
    if (q == stored) return;
    v[out + 1] = Level(q);
    v[out] = Level(!q);
    stored = q;
  }
  uint8_t prev = 0, stored = 1;
};

// D latch: D, C.
class TRefDLatch final : public TRefFlipFlop {
public:
  using TRefFlipFlop::TRefFlipFlop;
  void Calculate(Cell* v) override {
    if (!High(v[in[1]])) return;
    const bool d = High(v[in[0]]);
    v[out + 1] = Level(d);
    v[out] = Level(!d);
  }
};

// JK master-slave: /S, J, CK, K, /R; J and K taken at the rising edge, acted on at the falling one.
class TRefJK final : public TRefFlipFlop {
public:
  using TRefFlipFlop::TRefFlipFlop;
  void Calculate(Cell* v) override {
    const bool s = High(v[in[0]]), jj = High(v[in[1]]), c = High(v[in[2]]), kk = High(v[in[3]]),
               r = High(v[in[4]]);
    const bool falling = prev && !c, rising = !prev && c;
    prev = c;
    uint8_t q = !r ? 0 : !s ? 1 : stored;
    if (s && r) {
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
    Show(v, q);
  }
  void Reset(Cell* v) override {
    TRefFlipFlop::Reset(v);
    j = k = 0;
  }

private:
  uint8_t j = 0, k = 0;
};

// D on the falling edge: /S, D, CK, /R.
class TRefD final : public TRefFlipFlop {
public:
  using TRefFlipFlop::TRefFlipFlop;
  void Calculate(Cell* v) override {
    const bool s = High(v[in[0]]), d = High(v[in[1]]), c = High(v[in[2]]), r = High(v[in[3]]);
    const bool falling = prev && !c;
    prev = c;
    uint8_t q = !r ? 0 : !s ? 1 : stored;
    if (s && r && falling) q = d;
    Show(v, q);
  }
};

// RS master-slave: /S, S, CK, R, /R.
class TRefRS final : public TRefFlipFlop {
public:
  using TRefFlipFlop::TRefFlipFlop;
  void Calculate(Cell* v) override {
    const bool ns = High(v[in[0]]), s = High(v[in[1]]), c = High(v[in[2]]), r = High(v[in[3]]),
               nr = High(v[in[4]]);
    const bool falling = prev && !c;
    prev = c;
    uint8_t q = !nr ? 0 : !ns ? 1 : stored;
    if (ns && nr) {
      if (falling) {
        q = master;
      } else {
        if (s) master = 1;
        if (r) master = 0;
      }
    }
    Show(v, q);
  }
  void Reset(Cell* v) override {
    TRefFlipFlop::Reset(v);
    master = 1;
  }

private:
  uint8_t master = 1;
};

// Binary counter: CK, /RST, U/D, /ENT, /ENP; the carry on output 0, the count
// from the most significant bit down; bits written only when the count changes.
template <int Bits> class TRefCounter final : public TRefPart {
public:
  using TRefPart::TRefPart;
  void Calculate(Cell* v) override {
    const bool c = High(v[in[0]]), rst = High(v[in[1]]), up = High(v[in[2]]), ent = High(v[in[3]]),
               enp = High(v[in[4]]);
    const bool falling = prev && !c;
    prev = c;
    int32_t n = count;
    if (!rst)
      n = 0;
    else if (falling && ent && enp)
      n = up ? (count >= Max ? 0 : count + 1) : (count == 0 ? Max : count - 1);
    if (n != count) {
      for (int b = 0; b < Bits; ++b)
        v[out + Bits - b] = Level((n >> b) & 1);
      count = n;
    }
    v[out] = Level(carry);
    carry = ent && n == (up ? Max : 0);
  }
  void Reset(Cell* v) override {
    std::fill(v + out, v + out + outputs, Level(false));
    carry = 0;
    count = 0;
    prev = 0;
  }

private:
  static constexpr int32_t Max = (1 << Bits) - 1;
  uint8_t prev = 0, carry = 0;
  int32_t count = 0;
};

// A kind of component: the project's class and its twin in the reference loop.
struct TKind {
  int minInputs, maxInputs;
  std::unique_ptr<TIOBauteil> (*make)(int inputs);
  std::unique_ptr<TRefPart> (*makeRef)(int inputs, int outputs);
};

template <class T> std::unique_ptr<TIOBauteil> Make(int inputs) {
  auto c = std::make_unique<T>();
  if (c->InputCount != inputs) c->SetInputCount(inputs);
  return c;
}
template <class T> std::unique_ptr<TRefPart> MakeRef(int inputs, int outputs) {
  return std::make_unique<T>(inputs, outputs);
}

inline const TKind Inverter{1, 1, Make<TBTInverter>, MakeRef<TRefNot>};
inline const std::vector<TKind> Gates = {Inverter,
                                         {2, 4, Make<TBTAnd>, MakeRef<TRefAnd<false>>},
                                         {2, 4, Make<TBTNand>, MakeRef<TRefAnd<true>>},
                                         {2, 4, Make<TBTOr>, MakeRef<TRefOr<false>>},
                                         {2, 4, Make<TBTNor>, MakeRef<TRefOr<true>>},
                                         {2, 4, Make<TBTExor>, MakeRef<TRefExor>}};

inline const TKind DLatch{2, 2, Make<TBTDFFZ>, MakeRef<TRefDLatch>};
inline const TKind JKFlipFlop{5, 5, Make<TBTJKFF>, MakeRef<TRefJK>};
inline const TKind DFlipFlop{4, 4, Make<TBTDFFF>, MakeRef<TRefD>};
inline const TKind RSFlipFlop{5, 5, Make<TBTRSFFF>, MakeRef<TRefRS>};
inline const TKind Counter4{5, 5, Make<TBTCNT4>, MakeRef<TRefCounter<4>>};
inline const TKind Counter16{5, 5, Make<TBTCNT16>, MakeRef<TRefCounter<16>>};

// One circuit twice: placed and wired on a board, and as the reference loop.
struct TCircuit {
  explicit TCircuit(TPlatine& on) : board(on) {}
  TPlatine& board;
  std::vector<TIOBauteil*> components;
  std::vector<std::unique_ptr<TRefPart>> parts;
  // The reference loop's calculation list and value cells, made by Start.
  std::unique_ptr<TRefPart*[]> list;
  std::unique_ptr<Cell[]> cells;
  int cellCount = 1; // cell 0 stands for every open input
  // Where the components go: rows of `columns`, with room for the tallest.
  int columns = 40, dx = 480, dy = 480;

  void Add(const TKind& kind, int inputs) {
    auto c = kind.make(inputs);
    const int k = int(components.size());
    c->MoveBy({(k % columns) * dx + 100 - c->X, (k / columns) * dy + 100 - c->Y});
    components.push_back(c.get());
    board.AddObject(std::move(c));
    parts.push_back(kind.makeRef(inputs, components.back()->OutputCount));
    parts.back()->out = cellCount;
    cellCount += parts.back()->outputs;
  }
  // Input i of component `to` reads output j of component `from`, on both sides.
  void Connect(int from, int j, int to, int i) {
    const TPinRec& a = components[from]->Outputs[j];
    const TPinRec& b = components[to]->Inputs[i];
    board.AddSegment({a.X, a.Y}, {b.X, b.Y});
    parts[to]->in[i] = parts[from]->out + j;
  }
  void Start() {
    board.DeselectAll();
    board.StartSimulation();
    list = std::make_unique<TRefPart*[]>(parts.size());
    cells = std::make_unique<Cell[]>(size_t(cellCount));
    cells[0] = 5.0L;
    for (size_t k = 0; k < parts.size(); ++k) {
      list[k] = parts[k].get();
      list[k]->Reset(cells.get());
    }
  }
  void Step() {
    Cell* const v = cells.get();
    TRefPart* const* const p = list.get();
    const size_t n = parts.size();
    for (size_t k = 0; k < n; ++k)
      p[k]->Calculate(v);
  }
  // Every output of the two sides holds the same 80 bits.
  bool Agree() const {
    for (size_t k = 0; k < components.size(); ++k)
      for (int j = 0; j < components[k]->OutputCount; ++j)
        if (std::memcmp(components[k]->Outputs[j].Cell, &cells[size_t(parts[k]->out + j)], 10) != 0)
          return false;
    return true;
  }
};

// An odd ring: in list order each gate reads the one before it in the same
// step, so an even ring settles at once and never changes again, while an odd
// one flips every gate in every step.
inline void BuildRing(TCircuit& c, int gates) {
  assert(gates % 2 == 1);
  for (int k = 0; k < gates; ++k)
    c.Add(Inverter, 1);
  for (int k = 0; k < gates; ++k)
    c.Connect(k, 0, (k + 1) % gates, 0);
}

// Components of random kinds, each input read from a random output.
inline void BuildMixed(TCircuit& c, const std::vector<TKind>& kinds, int count) {
  std::mt19937 random(11);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
  for (int k = 0; k < count; ++k) {
    const TKind& kind = kinds[pick(0, int(kinds.size()) - 1)];
    c.Add(kind, pick(kind.minInputs, kind.maxInputs));
  }
  for (int k = 0; k < count; ++k)
    for (int i = 0; i < c.components[k]->InputCount; ++i) {
      const int from = pick(0, count - 1);
      c.Connect(from, pick(0, c.components[from]->OutputCount - 1), k, i);
    }
}

// Cells of ten: a D latch fed back on itself toggles in every step and clocks
// a chain of JK flip-flops, two counters and edge-triggered D and RS flip-flops.
// Inputs not listed stay open (HIGH).
inline void BuildFlipFlopsAndCounters(TCircuit& c, int cells) {
  struct TWire {
    int from, output, input;
  };
  struct TPart {
    const TKind& kind;
    std::vector<TWire> wires;
  };
  const TPart cell[] = {
      {DLatch, {{0, 0, 0}}},
      {JKFlipFlop, {{0, 1, 2}}},
      {JKFlipFlop, {{1, 1, 2}}},
      {JKFlipFlop, {{2, 1, 2}}},
      {JKFlipFlop, {{3, 1, 2}}},
      {JKFlipFlop, {{4, 1, 2}}},
      {Counter4, {{0, 1, 0}}},
      {Counter16, {{1, 1, 0}}},
      {DFlipFlop, {{6, 4, 1}, {0, 1, 2}}},
      {RSFlipFlop, {{6, 3, 1}, {0, 1, 2}, {6, 2, 3}}},
  };
  constexpr int size = int(std::size(cell));
  c.columns = size;
  c.dx = 400;
  c.dy = 900; // a 16-bit counter is tall
  for (int n = 0; n < cells; ++n)
    for (const TPart& part : cell)
      c.Add(part.kind, part.kind.minInputs);
  for (int n = 0; n < cells; ++n)
    for (int k = 0; k < size; ++k)
      for (const TWire& w : cell[k].wires)
        c.Connect(n * size + w.from, w.output, n * size + k, w.input);
}

} // namespace stepbench
