// The ASCII display component: latches D7..D0 on the rising "CLK" edge and
// writes the character on the falling one; "/CLR" low clears the display.
#pragma once

#include "frontpanel/bt_front.h"

class TBTASCII_Display final : public TBTFront {
public:
  TBTASCII_Display();
  void Paint(TCanvas& canvas) override;
  void SetInputNames() override;
  void Calculate() override;
  void Reset() override;

private:
  uint8_t code_ = 0;
  uint8_t clock_ = 0;
};
