// The stopwatch's component: counts tenths while running and drives its
// output with the elapsed seconds; falling edges of "|RUN", "|STP" and "|RST"
// or the element's menu start, stop and reset it.
#pragma once

#include "frontpanel/bt_front.h"

class TBTStopUhr final : public TBTFront {
public:
  TBTStopUhr();
  void Paint(TCanvas& canvas) override;
  void SetInputNames() override;
  void SetOutputNames() override;
  void Calculate() override;
  void Tick() override;
  void Reset() override;
  void ElementBound() override;

  void StartWatch() { laeuft_ = true; }
  void StopWatch();
  void ResetWatch();
  bool Laeuft() const { return laeuft_; }

private:
  bool laeuft_ = false;
  bool halfTick_ = false; // the count advances on every second 50 ms tick
  uint8_t levels_[3] = {};
};
