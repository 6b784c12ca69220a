// The y(t) recorder's component: starts and stops the recording on its edge
// inputs and samples its four analog inputs at every tick of the element's clock.
#pragma once

#include "frontpanel/bt_front.h"

class TFPGraf;

class TBTGraf final : public TBTFront {
public:
  TBTGraf();
  void Paint(TCanvas& canvas) override;
  void SetInputNames() override;
  void SetOutputNames() override {}
  void Calculate() override;
  void Reset() override;
  // Stopping the simulation stops the recording and keeps what was recorded.
  void SimStop() override;
  void ElementBound() override;

  void TimebaseChanged();
  void StartRecording();
  void StopRecording();
  void SampleTimer();

  bool Recording() const { return running_; }
  double Interval() const { return interval_; }
  int Divider() const { return divider_; }
  int Ticks() const { return ticks_; }

private:
  TFPGraf* Graf() const;

  double interval_ = 0.1;
  int ticks_ = 0;
  int divider_ = 1, viewCounter_ = 0;
  bool running_ = false;
  uint8_t run_ = 0, stp_ = 0;
  bool connected_[4] = {};
};
