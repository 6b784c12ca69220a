// Synchronous up/down counters: binary with 4, 8 or 16 bits and decade, plain
// and with parallel load. They count on the falling clock edge; output 0 is the
// ripple-carry output "/RCO", then the count, most significant bit first.
#pragma once

#include "components/bt_labelled.h"

// Inputs "|CK", "/RST", "U/D", "/ENT", "/ENP"; loadable types add "/LD" and D0...
class TBTSyncCounter : public TBTLabelled {
public:
  void Calculate() override;
  void Reset() override;

protected:
  TBTSyncCounter(const TTypeInfo& info, const TSymbolInfo& symbol, int32_t max, int bits, bool loadable)
      : TBTLabelled(info, symbol), max_(max), bits_(bits), loadable_(loadable) {}

private:
  int32_t max_; // top of the range: 9, 15, 255 or 65535
  int bits_;    // count outputs, and data inputs of a loadable type
  bool loadable_;
  uint8_t PrevLevel = 0; // CK; kept across runs
  uint8_t Carry = 0;     // computed in the previous step
  int32_t Count = 0;
};

class TBTCNT4 final : public TBTSyncCounter {
public:
  TBTCNT4();
};
class TBTCNT8 final : public TBTSyncCounter {
public:
  TBTCNT8();
};
class TBTCNT16 final : public TBTSyncCounter {
public:
  TBTCNT16();
};
class TBTCNT4D final : public TBTSyncCounter {
public:
  TBTCNT4D();
};
class TBTCNTLD final : public TBTSyncCounter {
public:
  TBTCNTLD();
};
class TBTCNTL final : public TBTSyncCounter {
public:
  TBTCNTL();
};
class TBTCNTL8 final : public TBTSyncCounter {
public:
  TBTCNTL8();
};
class TBTCNTL16 final : public TBTSyncCounter {
public:
  TBTCNTL16();
};

void RegisterCounterClasses();
