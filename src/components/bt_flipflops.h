// The six one-bit stores: RS flip-flop, clocked RS latch, master-slave RS and
// JK flip-flops, transparent D latch and edge-triggered D flip-flop. Output 0
// is "/Q", output 1 "Q", always driven as complements.
#pragma once

#include "components/bt_labelled.h"

// What the flip-flops share: the two outputs and their writing orders.
class TBTFlipFlop : public TBTLabelled {
protected:
  using TBTLabelled::TBTLabelled;
  // Q first, then /Q.
  void Set() {
    SetOutputBool(1, true);
    SetOutputBool(0, false);
  }
  // /Q first, then Q.
  void Clear() {
    SetOutputBool(0, true);
    SetOutputBool(1, false);
  }
};

// The edge types: Q held in the component and written only when it changes.
class TBTEdgeFlipFlop : public TBTFlipFlop {
public:
  void Reset() override;

protected:
  using TBTFlipFlop::TBTFlipFlop;
  // Q from /R and /S, which win over the clock (/R over /S); the stored Q otherwise.
  uint8_t Forced(bool notSet, bool notReset) const { return !notReset ? 0 : !notSet ? 1 : StoredQ; }
  void Show(uint8_t q) {
    if (q == StoredQ) return;
    SetOutputBool(1, q);
    SetOutputBool(0, !q);
    StoredQ = q;
  }

  uint8_t PrevLevel = 0; // C1; kept across runs
  uint8_t StoredQ = 1;
};

class TBTRSFF final : public TBTFlipFlop {
public:
  TBTRSFF();
  void Calculate() override;
  void Reset() override;
};

class TBTRSFFZ final : public TBTFlipFlop {
public:
  TBTRSFFZ();
  void Calculate() override;
  void Reset() override;
};

class TBTDFFZ final : public TBTFlipFlop {
public:
  TBTDFFZ();
  void Calculate() override;
  void Reset() override;
};

class TBTRSFFF final : public TBTEdgeFlipFlop {
public:
  TBTRSFFF();
  void Calculate() override;
  void Reset() override;

private:
  uint8_t Master = 1;
};

class TBTJKFF final : public TBTEdgeFlipFlop {
public:
  TBTJKFF();
  void Calculate() override;
  void Reset() override;

private:
  uint8_t LatchedJ = 0, LatchedK = 0;
};

class TBTDFFF final : public TBTEdgeFlipFlop {
public:
  TBTDFFF();
  void Calculate() override;
};

void RegisterFlipFlopClasses();
