// Word stores: edge-triggered registers (data taken at the rising clock edge,
// shown at the falling one), transparent latches, and shift registers that
// shift on the falling edge, plain and with parallel load. Outputs show the
// word most significant bit first and are written when it changes.
#pragma once

#include "components/bt_labelled.h"

// Inputs "/RST", "|CK", D0...
class TBTRegister : public TBTLabelled {
public:
  void Calculate() override;
  void Reset() override;

protected:
  TBTRegister(const TTypeInfo& info, const TSymbolInfo& symbol, int bits)
      : TBTLabelled(info, symbol), bits_(bits) {}

private:
  int bits_;
  uint8_t PrevLevel = 0; // CK; kept across runs
  int32_t Shown = 0;
  int32_t Captured = 0;
};

// Inputs "/RST", "CK", D0...: the outputs follow D while CK is HIGH.
class TBTLatch : public TBTLabelled {
public:
  void Calculate() override;
  void Reset() override;

protected:
  TBTLatch(const TTypeInfo& info, const TSymbolInfo& symbol, int bits)
      : TBTLabelled(info, symbol), bits_(bits) {}

private:
  int bits_;
  int32_t Shown = 0;
};

// Inputs "|CK", "/RST", "L/R", "DL", "DR"; loadable types add "/LD" and D0...
// What enters is sampled in the steps before the clock falls.
class TBTShiftRegister : public TBTLabelled {
public:
  void Calculate() override;
  void Reset() override;

protected:
  TBTShiftRegister(const TTypeInfo& info, const TSymbolInfo& symbol, int bits, bool loadable)
      : TBTLabelled(info, symbol), bits_(bits), loadable_(loadable) {}

private:
  int bits_;
  bool loadable_;
  uint8_t PrevLevel = 0; // CK; kept across runs
  uint8_t SampledDL = 0, SampledDR = 0;
  int32_t Word = 0;
  int32_t Parallel = 0;
};

class TBTREG2 final : public TBTRegister {
public:
  TBTREG2();
};
class TBTREG4 final : public TBTRegister {
public:
  TBTREG4();
};
class TBTREG8 final : public TBTRegister {
public:
  TBTREG8();
};
class TBTREG16 final : public TBTRegister {
public:
  TBTREG16();
};
class TBTREG2_T final : public TBTLatch {
public:
  TBTREG2_T();
};
class TBTREG4_T final : public TBTLatch {
public:
  TBTREG4_T();
};
class TBTREG8_T final : public TBTLatch {
public:
  TBTREG8_T();
};
class TBTREG16_T final : public TBTLatch {
public:
  TBTREG16_T();
};
class TBTSREG final : public TBTShiftRegister {
public:
  TBTSREG();
};
class TBTSREG8 final : public TBTShiftRegister {
public:
  TBTSREG8();
};
class TBTSREG16 final : public TBTShiftRegister {
public:
  TBTSREG16();
};
class TBTSREGL final : public TBTShiftRegister {
public:
  TBTSREGL();
};
class TBTSREGL8 final : public TBTShiftRegister {
public:
  TBTSREGL8();
};
class TBTSREGL16 final : public TBTShiftRegister {
public:
  TBTSREGL16();
};

void RegisterRegisterClasses();
