// The HEX selector and HEX display components: four logic outputs from the
// selector's digit, one digit from four logic inputs.
#pragma once

#include "frontpanel/bt_front.h"

class TBTHexInput final : public TBTFront {
public:
  TBTHexInput();
  void Paint(TCanvas& canvas) override;
  void SetOutputNames() override;
  void Calculate() override;
  void Reset() override;

private:
  int32_t last_ = 0;
};

class TBTHexDisplay final : public TBTFront {
public:
  TBTHexDisplay();
  void Paint(TCanvas& canvas) override;
  void SetInputNames() override;
  void Calculate() override;
  void Reset() override;
};
