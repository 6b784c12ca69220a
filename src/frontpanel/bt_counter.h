// The counter display component: counts falling edges up and down on its
// element, is held at the start value by "/RST" and puts the count out on "Z".
#pragma once

#include "frontpanel/bt_front.h"

class TBTCounter final : public TBTFront {
public:
  TBTCounter();
  void Paint(TCanvas& canvas) override;
  void SetInputNames() override;
  void SetOutputNames() override;
  void Calculate() override;
  void Reset() override;

private:
  uint8_t up_ = 0, down_ = 0;
  int64_t driven_ = -1; // the count last put out; -1 is none
};
