// The pulse generators' time rules. Tick-counted times stretch when the run
// loop is busy; the performance-counter ones follow real time.
#include "components/bt_clocks.h"

#include "components/dialogs_clocks.h"
#include "core/registry.h"
#include "platform/clock.h"
#include "platform/stream.h"

#include <algorithm>

namespace {

constexpr TTypeInfo TaktgeberInfo{.ClassName = "TBTTaktgeber",
                                  .Prefix = "G",
                                  .Caption = "Taktgenerator\r0,1s...1000s",
                                  .CaptionEn = "Pulse generator\r0,1s...1000s",
                                  .Inputs = 0,
                                  .Outputs = 1,
                                  .HelpContext = 18270,
                                  .HasDialog = true,
                                  .WantsTick = true};
constexpr TTypeInfo HiTaktInfo{.ClassName = "TBTHiTakt",
                               .Prefix = "G",
                               .Caption = "Taktgenerator\r1Hz...1kHz",
                               .CaptionEn = "Pulse generator\r1Hz...1kHz",
                               .Inputs = 0,
                               .Outputs = 1,
                               .HelpContext = 18275,
                               .HasDialog = true,
                               .WantsTick = true};
constexpr TTypeInfo TaktgeberESInfo{.ClassName = "TBTTaktgeber_ES",
                                    .Prefix = "G",
                                    .Caption = "Takt, einstellbar\r0,1s...1000s",
                                    .CaptionEn = "Pulse, adjustable\r0,1s...1000s",
                                    .Inputs = 1,
                                    .Outputs = 1,
                                    .HelpContext = 18285,
                                    .WantsTick = true};
constexpr TTypeInfo VCOInfo{.ClassName = "TBTVCO",
                            .Prefix = "VCO",
                            .Caption = "Takt, einstellbar\r0.01Hz...1kHz",
                            .CaptionEn = "Pulse, adjustable\r0.01Hz...1kHz",
                            .Inputs = 1,
                            .Outputs = 1,
                            .HelpContext = 18290,
                            .WantsTick = true};

constexpr TSymbolInfo FixedSymbol{};
constexpr TSymbolInfo AdjustableSymbol{.InputLabels = "f", .OutputLabels = "CLK"};

// The performance counter, read once per step by the clocks that use it.
int64_t Now() { return Clock().Counter(); }

} // namespace

void TBTPulseGenerator::Paint(TCanvas& canvas) {
  TBTLabelled::Paint(canvas);
  PaintSketch(*this, canvas, 4,
              {{-36, 12}, {-24, 12}, {-24, -12}, {0, -12}, {0, 12}, {24, 12}, {24, -12}, {36, -12}});
}

TBTTaktgeber::TBTTaktgeber() : TBTPulseGenerator(TaktgeberInfo, FixedSymbol) {}

// Tick only flips State; the output takes the new level at the next Calculate, so it can lag the
// toggle by up to one step.
void TBTTaktgeber::Calculate() { SetOutputBool(0, State); }
// State is left as it is, so only the count of the running half period starts again from zero.
void TBTTaktgeber::Reset() { counter_ = 0; }

// A period below one tick, which only a damaged file can hold, toggles every tick.
void TBTTaktgeber::Tick() {
  // Toggles when the incremented count reaches HalfPeriod and then restarts from 0, so HalfPeriod
  // 5 gives one toggle every 5 ticks.
  if (++counter_ < HalfPeriod) return;
  State = !State;
  counter_ = 0;
}

void TBTTaktgeber::EditProperties() { EditClockPeriod(HalfPeriod); }

QString TBTTaktgeber::GetInfoText() const {
  // The cast to 64 bits keeps the product from overflowing; HalfPeriod 10 shows "T = 1000 ms", the
  // full period of two half periods of 50 ms ticks each.
  return TBTLabelled::GetInfoText() + QStringLiteral("\rT = %1 ms").arg(int64_t(HalfPeriod) * 100);
}

void TBTTaktgeber::SaveToStream(TWriter& writer) {
  TBTLabelled::SaveToStream(writer);
  writer.WriteInteger(HalfPeriod);
}

void TBTTaktgeber::LoadFromStream(TReader& reader, int fileVersion) {
  TBTLabelled::LoadFromStream(reader, fileVersion);
  // The field order must match SaveToStream: the base record first, then the one integer.
  HalfPeriod = reader.ReadInteger();
}

TBTHiTakt::TBTHiTakt() : TBTPulseGenerator(HiTaktInfo, FixedSymbol) {}

// Every 1000 toggles the count starts again from this step's time, so the
// stamp follows without the product growing.
void TBTHiTakt::Calculate() {
  const int64_t now = Now();
  // Elapsed time in 10 us units since stamp_. For example, a counter at 10 MHz and 25,000 counts
  // since the stamp gives 250 units, which is 2.5 ms.
  const int64_t elapsed = Round(Extended(now - stamp_) / perfFrequency_ * 100000);
  // The toggles_-th toggle is due once toggles_ half periods have passed since stamp_, so lateness
  // does not add up. Each call makes at most one toggle.
  if (elapsed < half_ * toggles_) return;
  State = !State;
  SetOutputBool(0, State);
  // After 999 toggles the count restarts from this step's time. Any lag built up by that moment is
  // dropped.
  if (++toggles_ >= 1000) {
    toggles_ = 1;
    stamp_ = now;
  }
}

// A frequency below 1 Hz, which only a damaged file can hold, runs at 1 Hz.
void TBTHiTakt::Reset() {
  stamp_ = Now();
  perfFrequency_ = PerfFrequency();
  // half_ is computed only here, so a new Frequency takes effect at the next Reset. For example,
  // Frequency 50 gives 100000 / 100 = 1000 units, which is 10 ms.
  half_ = Extended(100000) / (2 * Extended(std::max(Frequency, 1)));
  State = false;
  SetOutputBool(0, false);
  toggles_ = 1;
}

void TBTHiTakt::EditProperties() { EditClockFrequency(Frequency); }

QString TBTHiTakt::GetInfoText() const {
  return TBTLabelled::GetInfoText() + QStringLiteral("\rf = %1 Hz").arg(Frequency);
}

void TBTHiTakt::SaveToStream(TWriter& writer) {
  TBTLabelled::SaveToStream(writer);
  writer.WriteInteger(Frequency);
}

void TBTHiTakt::LoadFromStream(TReader& reader, int fileVersion) {
  TBTLabelled::LoadFromStream(reader, fileVersion);
  Frequency = reader.ReadInteger();
}

TBTTaktgeber_ES::TBTTaktgeber_ES() : TBTPulseGenerator(TaktgeberESInfo, AdjustableSymbol) {}

// The comparisons send an input that is no number to the lower limit.
void TBTTaktgeber_ES::Calculate() {
  SetOutputBool(0, State);
  // Input 2.5 gives 25 ticks and limit_ 25. Input 0.05 gives 0.5, which is clamped to 1.
  const Extended ticks = GetInputValue(0) * 10;
  limit_ = ticks >= 10000 ? 10000 : ticks > 1 ? int32_t(Round(ticks)) : 1;
}

void TBTTaktgeber_ES::Reset() { counter_ = 0; }

void TBTTaktgeber_ES::Tick() {
  // Unlike TBTTaktgeber, the toggle comes on the tick after the count passes limit_, so limit_ 25
  // toggles every 26 ticks.
  if (++counter_ <= limit_) return;
  State = !State;
  counter_ = 0;
}

TBTVCO::TBTVCO() : TBTPulseGenerator(VCOInfo, AdjustableSymbol) {}

// f * f / 50000 shortens the half period at high rates, by 1/1.02 at 1000 Hz.
void TBTVCO::Calculate() {
  const Extended f = GetInputValue(0);
  // The input is read every step, so a new rate applies at once to the half period already
  // running. An input that is no number falls to 0.01.
  frequency_ = f > 1000 ? 1000.0 : f >= 0.01 ? double(f) : 0.01;
  const int64_t now = Now();
  const double dt = double(now - stamp_) / double(perfFrequency_);
  // Half period in seconds. At 1 Hz this is about 0.5 s; at 1000 Hz it is 1/2040 s instead of
  // 1/2000 s.
  const double half = 1 / ((frequency_ * frequency_ / 50000 + frequency_) * 2);
  if (half > dt) return;
  State = !State;
  SetOutputBool(0, State);
  // The stamp moves to the time of the toggle itself, so each half period lasts at least half and
  // can stretch by up to one step.
  stamp_ = now;
}

void TBTVCO::Reset() {
  State = false;
  SetOutputBool(0, false);
  stamp_ = Now();
  // The counter's frequency is read here only; Calculate divides by it.
  perfFrequency_ = PerfFrequency();
}

void RegisterClockClasses() {
  RegisterClass<TBTTaktgeber>();
  RegisterClass<TBTHiTakt>();
  RegisterClass<TBTTaktgeber_ES>();
  RegisterClass<TBTVCO>();
}
