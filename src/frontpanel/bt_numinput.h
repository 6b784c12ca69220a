// The numeric input component: output "A" carries what the operator accepted.
#pragma once

#include "frontpanel/bt_front.h"

class TBTNumEingabe final : public TBTFront {
public:
  TBTNumEingabe();
  void Paint(TCanvas& canvas) override;
  void SetOutputNames() override;
  // Takes the element's accepted values from now on, starting with the field's text.
  void Reset() override;
};
