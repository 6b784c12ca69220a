// The alarm clock's component: "Q" goes high when the clock passes the alarm
// time and stays high until "|RST" falls or the simulation restarts.
#pragma once

#include "frontpanel/bt_front.h"
#include "platform/wallclock.h"

class TBTSchaltUhr final : public TBTFront {
public:
  TBTSchaltUhr();
  void Paint(TCanvas& canvas) override;
  void SetInputNames() override;
  void SetOutputNames() override;
  void Calculate() override;
  void Tick() override;
  void Reset() override;
  QString GetInfoText() const override;

private:
  void Check();

  int ticks_ = 0; // 50 ms ticks; the alarm is checked at every 20th
  uint8_t resetLevel_ = 0;
  TOnceLocalTime clock_;
  // The previous check as local seconds since an epoch: a date too, so that
  // checks skipped for days never take the alarm for passed early.
  int64_t lastCheck_ = 0;
};
