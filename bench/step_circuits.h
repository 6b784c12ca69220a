// Circuits for the step benchmarks, each built twice from one netlist: placed
// and wired on a board with the project's component types, and as a plain
// hand-written loop of the same model (virtual Calculate, long double cells).
// A component family joins by adding its kinds: the project's class and its
// plain twin.
#pragma once

#include "components/bt_gates.h"
#include "core/platine.h"
#include "core/segment.h"

#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace stepbench {

using Cell = long double;

// One component of the reference loop.
class TRefPart {
public:
  explicit TRefPart(int inputs, int outputs = 1) : In(inputs), Out(outputs, 0.0L) {}
  virtual ~TRefPart() = default;
  virtual void Calculate() = 0;
  std::vector<const Cell*> In;
  std::vector<Cell> Out;
};

inline bool High(const Cell* c) { return *c >= 2.5L; }
inline Cell Level(bool b) { return b ? 5.0L : 0.0L; }

class TRefNot final : public TRefPart {
public:
  using TRefPart::TRefPart;
  void Calculate() override { Out[0] = Level(!High(In[0])); }
};

template <bool Negated> class TRefAnd final : public TRefPart {
public:
  using TRefPart::TRefPart;
  void Calculate() override {
    bool all = true;
    for (const Cell* c : In)
      if (!High(c)) {
        all = false;
        break;
      }
    Out[0] = Level(all != Negated);
  }
};

template <bool Negated> class TRefOr final : public TRefPart {
public:
  using TRefPart::TRefPart;
  void Calculate() override {
    bool any = false;
    for (const Cell* c : In)
      if (High(c)) {
        any = true;
        break;
      }
    Out[0] = Level(any != Negated);
  }
};

class TRefExor final : public TRefPart {
public:
  using TRefPart::TRefPart;
  void Calculate() override {
    bool odd = false;
    for (const Cell* c : In)
      odd ^= High(c);
    Out[0] = Level(odd);
  }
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

// One circuit twice: placed and wired on a board, and as the reference loop.
struct TCircuit {
  explicit TCircuit(TPlatine& on) : board(on) {}
  TPlatine& board;
  std::vector<TIOBauteil*> components;
  std::vector<std::unique_ptr<TRefPart>> parts;
  std::vector<TRefPart*> calcList;

  void Add(const TKind& kind, int inputs) {
    auto c = kind.make(inputs);
    const int k = int(components.size());
    c->MoveBy({(k % 40) * 480 + 100 - c->X, (k / 40) * 480 + 100 - c->Y});
    components.push_back(c.get());
    board.AddObject(std::move(c));
    parts.push_back(kind.makeRef(inputs, components.back()->OutputCount));
    calcList.push_back(parts.back().get());
  }
  // Input i of component `to` reads output j of component `from`, on both sides.
  void Connect(int from, int j, int to, int i) {
    const TPinRec& a = components[from]->Outputs[j];
    const TPinRec& b = components[to]->Inputs[i];
    board.AddSegment({a.X, a.Y}, {b.X, b.Y});
    parts[to]->In[i] = &parts[from]->Out[j];
  }
  void Start() {
    board.DeselectAll();
    board.StartSimulation();
  }
  void Step() {
    for (TRefPart* p : calcList)
      p->Calculate();
  }
  // Every output of the two sides holds the same 80 bits.
  bool Agree() const {
    for (size_t k = 0; k < components.size(); ++k)
      for (int j = 0; j < components[k]->OutputCount; ++j)
        if (std::memcmp(components[k]->Outputs[j].Cell, &parts[k]->Out[j], 10) != 0) return false;
    return true;
  }
};

inline void BuildRing(TCircuit& c, int gates) {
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

} // namespace stepbench
