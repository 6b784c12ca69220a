// Times come from the platform's performance counter, which tests replace.
#include "components/bt_freqcount.h"

#include "core/registry.h"
#include "platform/clock.h"

namespace {

constexpr TTypeInfo FreqCountInfo{.ClassName = "TBTFreqCount",
                                  .Prefix = "FC",
                                  .Caption = "Frequenzzähler",
                                  .CaptionEn = "Frequency counter",
                                  .Inputs = 1,
                                  .Outputs = 1,
                                  .HelpContext = 18510,
                                  .WantsTick = true};
constexpr TSymbolInfo FreqCountSymbol{.InputLabels = "CLK", .OutputLabels = "f"};

constexpr int64_t WindowUnits = 100000; // one second in units of 10 microseconds

} // namespace

TBTFreqCount::TBTFreqCount() : TBTLabelled(FreqCountInfo, FreqCountSymbol) {}

// The period-based value follows each period closely: 0.9999 of the newest
// period's frequency plus 0.0001 of the old value.
void TBTFreqCount::Calculate() {
  const int64_t now = Clock().Counter();
  const Extended frequency = Extended(Clock().Frequency());
  const bool level = GetInputBool(0);
  if (level && !PrevLevel) {
    if (now != LastEdge) Fp = (9999.0L / (Extended(now - LastEdge) / frequency) + Fp) / 10000.0L;
    ++Count;
    LastEdge = now;
  }
  PrevLevel = level;
  if (Round(Extended(now - WindowStart) / frequency * WindowUnits) < WindowUnits) return;
  SetOutputValue(0, Fp > 100.0L ? Extended(Count) : Fp);
  Count = 0;
  WindowStart = now;
}

void TBTFreqCount::Reset() {
  WindowStart = Clock().Counter();
  Count = 0;
  SetOutputValue(0, 0.0L);
  Fp = 0.0L;
}

void RegisterFreqCountClasses() { RegisterClass<TBTFreqCount>(); }
