// The knob components: the analog one drives the knob value, the digital one
// the knob position 0..255 on eight logic outputs.
#pragma once

#include "frontpanel/bt_front.h"

class TBTPoti final : public TBTFront {
public:
  TBTPoti();
  void Paint(TCanvas& canvas) override;
  void SetOutputNames() override;
  void Calculate() override;
  void Reset() override;

private:
  double last_ = 1e-8;
};

class TBTDPoti final : public TBTFront {
public:
  TBTDPoti();
  void Paint(TCanvas& canvas) override;
  void SetOutputNames() override;
  void Calculate() override;
  void Reset() override;

private:
  int last_ = -1;
};
