// The table's component: one input per channel, a falling edge of "|Add"
// appends a row of their values, "/RST" low clears the table.
#pragma once

#include "frontpanel/bt_front.h"

class TBTTabelle final : public TBTFront {
public:
  TBTTabelle();
  void Paint(TCanvas& canvas) override;
  void SetInputNames() override;
  void SetOutputNames() override {}
  void Calculate() override;
  void Reset() override;
  // The rows stay after a stop, to be looked at and exported; the next start clears them.
  void SimStop() override {}
  void EditProperties() override;

protected:
  void CheckRecord(int inputs, int outputs, int64_t recordAt) const override;

private:
  uint8_t add_ = 0; // "|Add" in the previous step
};
