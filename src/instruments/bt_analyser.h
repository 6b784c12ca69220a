// The logic analyser's component: samples D0..D7 per step, per 50 ms ticks or
// on falling edges of "|Ext", after the trigger the window selects.
#pragma once

#include "core/frontlink.h"
#include "frontpanel/bt_front.h"
#include "instruments/analyser_settings.h"

#include <QPointer>

class TMyAnalyser;

class TBT_Analyser final : public TBTFront, public TNumberedWindowOwner {
public:
  TBT_Analyser();
  void PaintSymbol(TCanvas& canvas) override;
  void SetInputNames() override;
  void SetOutputNames() override {}
  void SaveToStream(TWriter& writer) override;
  void LoadFromStream(TReader& reader, int fileVersion) override;
  void Calculate() override;
  void Tick() override;
  void Reset() override;
  void ElementBound() override;

  void ApplySettings();
  void SetWindowCaption() override;
  TMyAnalyser* Window() const;
  // The stored settings, or the window's when it exists.
  TAnalyserSettings CurrentSettings() const;

private:
  TAnalyserSettings settings_;
  QPointer<TMyAnalyser> window_;
  uint8_t prevExt_ = 0, prevTrigger_ = 0;
  int index_ = 0;
  int stepCounter_ = 0, tickCounter_ = 0;
  int stepsPerSample_ = 0, ticksPerSample_ = 1;
  int source_ = 0;
};
