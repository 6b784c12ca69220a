// The XY recorder's component: adds a point on a falling edge of "|Add", clears
// on a falling edge of "|RST", and moves the pen marker at every tick.
#pragma once

#include "frontpanel/bt_front.h"

class TFPXY;

class TBTXY final : public TBTFront {
public:
  TBTXY();
  void Paint(TCanvas& canvas) override;
  void SetInputNames() override;
  void SetOutputNames() override {}
  void Calculate() override;
  void Reset() override;
  void Tick() override;
  void LoadFromStream(TReader& reader, int fileVersion) override;

protected:
  void CheckRecord(int inputs, int outputs, int64_t recordAt) const override;

private:
  TFPXY* XY() const;
  uint8_t add_ = 0, rst_ = 0;
};
