// The frequency counter: "f" changes once a second, to the edges counted in
// that second above 100 Hz, else to the frequency measured from the period.
#pragma once

#include "components/bt_labelled.h"

class TBTFreqCount final : public TBTLabelled {
public:
  TBTFreqCount();
  void Calculate() override;
  void Reset() override;

private:
  int32_t Count = 0;
  uint8_t PrevLevel = 0;
  int64_t LastEdge = 0; // kept across runs
  int64_t WindowStart = 0;
  Extended Fp = 0.0L;
};

void RegisterFreqCountClasses();
