// The plastic lamp component: its one input value goes to the lamp in every step.
#pragma once

#include "frontpanel/bt_front.h"

class TBTLampe final : public TBTFront {
public:
  TBTLampe();
  void Paint(TCanvas& canvas) override;
  void SetInputNames() override;
  void Calculate() override;
};
