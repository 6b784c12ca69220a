// The ASCII input field component: the last key's code on D7..D0 and "CLK"
// high while a key is held; a falling "/CLR" clears the field.
#pragma once

#include "frontpanel/bt_front.h"

class TBTTastatur final : public TBTFront {
public:
  TBTTastatur();
  void Paint(TCanvas& canvas) override;
  void SetInputNames() override;
  void SetOutputNames() override;
  void Calculate() override;
  void Reset() override;

private:
  uint8_t clear_ = 1;
  int32_t written_ = -1; // "CLK" and the code as last put out
};
