// The selection list component: the chosen index on "D3".."D0".
#pragma once

#include "frontpanel/bt_front.h"

#include <climits>

class TBTAuswahlliste final : public TBTFront {
public:
  TBTAuswahlliste();
  void Paint(TCanvas& canvas) override;
  void SetInputNames() override {}
  void SetOutputNames() override;
  void Calculate() override;
  void Reset() override;

private:
  int32_t last_ = 0; // the index last put out
};
