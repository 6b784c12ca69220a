// The seven-segment component: seven logic inputs, one per segment of its element.
#pragma once

#include "frontpanel/bt_front.h"

class TBT7Segment final : public TBTFront {
public:
  TBT7Segment();
  void Paint(TCanvas& canvas) override;
  void SetInputNames() override;
  void Calculate() override;
  void Reset() override;

private:
  int32_t last_ = 0; // segment code, bit 0 = a .. bit 6 = g
};
