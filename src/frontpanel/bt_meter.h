// The pointer-instrument component: pushes its analog input into the meter.
#pragma once

#include "frontpanel/bt_front.h"

class TBTZeiger final : public TBTFront {
public:
  TBTZeiger();
  void Paint(TCanvas& canvas) override;
  void SetInputNames() override;
  void Calculate() override;
  void Reset() override;

private:
  Extended last_ = -1.0e8L;
};
