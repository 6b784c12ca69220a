// The four pulse generators: a slow one counted in 50 ms ticks, a fast one
// timed by the performance counter, and one of each kind whose rate comes from
// the analog input "f". All drive logic outputs and draw a square-wave sign.
#pragma once

#include "components/bt_labelled.h"

// What the four share: the square-wave symbol and the output state.
class TBTPulseGenerator : public TBTLabelled {
public:
  void Paint(TCanvas& canvas) override;

protected:
  using TBTLabelled::TBTLabelled;
  bool State = false; // the level last put on the output
};

// Toggles every n ticks; the state carries over from one run to the next.
class TBTTaktgeber final : public TBTPulseGenerator {
public:
  TBTTaktgeber();
  void Calculate() override;
  void Reset() override;
  void Tick() override;
  void EditProperties() override;
  QString GetInfoText() const override;
  void SaveToStream(TWriter& writer) override;
  void LoadFromStream(TReader& reader, int fileVersion) override;

  int32_t HalfPeriod = 1; // ticks, 1..9999

private:
  int32_t counter_ = 0;
};

// Toggles at 2f per second of the performance counter, catching up one toggle
// per step when the steps are slower than that.
class TBTHiTakt final : public TBTPulseGenerator {
public:
  TBTHiTakt();
  void Calculate() override;
  void Reset() override;
  void EditProperties() override;
  QString GetInfoText() const override;
  void SaveToStream(TWriter& writer) override;
  void LoadFromStream(TReader& reader, int fileVersion) override;

  int32_t Frequency = 1000; // Hz, 1..1000

private:
  int64_t stamp_ = 0;
  int64_t perfFrequency_ = 1;
  Extended half_ = 50; // half period in 10 us
  int32_t toggles_ = 1;
};

// Half period of Round(f * 10) + 1 ticks, f limited to 0.1 .. 1000.
class TBTTaktgeber_ES final : public TBTPulseGenerator {
public:
  TBTTaktgeber_ES();
  void Calculate() override;
  void Reset() override;
  void Tick() override;

private:
  int32_t counter_ = 0;
  int32_t limit_ = 1;
};

// Frequency f of the input, 0.01 .. 1000 Hz, timed by the performance counter.
class TBTVCO final : public TBTPulseGenerator {
public:
  TBTVCO();
  void Calculate() override;
  void Reset() override;

private:
  int64_t stamp_ = 0;
  int64_t perfFrequency_ = 1;
  double frequency_ = 1000.0;
};

void RegisterClockClasses();
