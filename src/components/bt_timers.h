// Logic signals shaped in time: the retriggerable mono-flop and the switch
// delay count 50 ms ticks, the step delay and the power-on reset count steps.
#pragma once

#include "components/bt_labelled.h"

// A falling edge at "|E" starts a pulse of n ticks on "Q" ("/Q" inverse); a
// new edge restarts it; "/RST" LOW ends it.
class TBTMonoFlop final : public TBTLabelled {
public:
  TBTMonoFlop();
  void Paint(TCanvas& canvas) override;
  void Calculate() override;
  void Reset() override;
  void Tick() override;
  void EditProperties() override;
  QString GetInfoText() const override;
  void SaveToStream(TWriter& writer) override;
  void LoadFromStream(TReader& reader, int fileVersion) override;

  int32_t Duration = 1; // ticks, 1..9999

private:
  int32_t counter_ = 0;
  bool active_ = false;
  uint8_t PrevLevel = 0; // |E; kept across runs
};

// "Out" follows "In" by the on delay after a rising edge and by the off delay
// after a falling one; a pulse shorter than the delay does not come through.
class TBTOnOffDelay final : public TBTLabelled {
public:
  TBTOnOffDelay();
  void Paint(TCanvas& canvas) override;
  void Calculate() override;
  void Reset() override;
  void Tick() override;
  void EditProperties() override;
  void SaveToStream(TWriter& writer) override;
  void LoadFromStream(TReader& reader, int fileVersion) override;

  int32_t OnDelay = 0, OffDelay = 0; // ticks, 0..9999

private:
  int32_t counter_ = 0;
  bool on_ = false;      // the phase: heading for HIGH or for LOW
  uint8_t PrevLevel = 0; // In; kept across runs
};

// "A" is "E" of N steps ago.
class TBTVerzoegerung final : public TBTLabelled {
public:
  TBTVerzoegerung();
  void Paint(TCanvas& canvas) override;
  void Calculate() override;
  void Reset() override;
  void EditProperties() override;
  QString GetInfoText() const override;
  void SaveToStream(TWriter& writer) override;
  void LoadFromStream(TReader& reader, int fileVersion) override;

  static constexpr int MaxDelay = 10;
  int32_t Delay = 1; // steps, 1..10

private:
  uint8_t ring_[MaxDelay] = {};
  int index_ = 0;
  int length_ = 1; // Delay within the ring
};

// HIGH for steps 1..19 after the start, LOW for 20..39, HIGH again from 40.
class TBTPowerOnReset final : public TBTLabelled {
public:
  TBTPowerOnReset();
  void Paint(TCanvas& canvas) override;
  void Calculate() override;
  void Reset() override;

private:
  int32_t counter_ = 0;
  bool active_ = false;
};

void RegisterTimerClasses();
