// The oscilloscope's component: samples "A" and "B" at a tenth of a division,
// paced by the performance counter, after the trigger the window selects.
#pragma once

#include "core/frontlink.h"
#include "frontpanel/bt_front.h"

#include <QPointer>

class TOscillograph;

// What the record holds for the window; applied when the window exists.
struct TScopeSettings {
  int32_t Left = 10, Top = 10, Width = 100, Height = 100;
  int32_t TimeBaseIndex = 5, TriggerIndex = 5;
  bool TriggerPositiv = true;
  Extended Threshold = 0.0001L;
  int32_t RangeA = 21, RangeB = 21;
  int32_t FarbStil = 0;
};

class TBT_Scope final : public TBTFront, public TNumberedWindowOwner {
public:
  TBT_Scope();
  void PaintSymbol(TCanvas& canvas) override;
  void SetInputNames() override;
  void SetOutputNames() override {}
  void SaveToStream(TWriter& writer) override;
  void LoadFromStream(TReader& reader, int fileVersion) override;
  void Calculate() override;
  void Reset() override;
  void SimStop() override;
  // Creates the window and docks it into the element.
  void ElementBound() override;

  void ApplySettings();
  void SetWindowCaption() override;
  TOscillograph* Window() const;
  const TScopeSettings& Settings() const { return settings_; }

private:
  TScopeSettings settings_;
  QPointer<TOscillograph> window_;
  int index_ = 0;
  int sweepTimeBase_ = 1;
  int64_t lastReading_ = 0;
  Extended previous_ = 0.0L;
};
