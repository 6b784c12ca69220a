// The mono-flop, the switch delay, the step delay and the power-on reset.
#include "components/bt_timers.h"

#include "components/dialogs_clocks.h"
#include "core/registry.h"
#include "platform/stream.h"

#include <algorithm>

namespace {

// Only the mono-flop and the switch delay ask for ticks. The step delay and the power-on reset
// count in Calculate instead.
constexpr TTypeInfo MonoFlopInfo{.ClassName = "TBTMonoFlop",
                                 .Prefix = "MF",
                                 .Caption = "MonoFlop",
                                 .CaptionEn = "Mono-flop",
                                 .Inputs = 2,
                                 .Outputs = 2,
                                 .HelpContext = 18280,
                                 .HasDialog = true,
                                 .WantsTick = true};
constexpr TTypeInfo OnOffDelayInfo{.ClassName = "TBTOnOffDelay",
                                   .Prefix = "DLY",
                                   .Caption = "Schaltverzögerung",
                                   .CaptionEn = "Switch delay",
                                   .Inputs = 1,
                                   .Outputs = 1,
                                   .HelpContext = 18295,
                                   .HasDialog = true,
                                   .WantsTick = true};
constexpr TTypeInfo VerzoegerungInfo{.ClassName = "TBTVerzoegerung",
                                     .Prefix = "DLY",
                                     .Caption = "Verzögerung",
                                     .CaptionEn = "Delay",
                                     .Inputs = 1,
                                     .Outputs = 1,
                                     .HelpContext = 18535,
                                     .HasDialog = true};
constexpr TTypeInfo PowerOnResetInfo{.ClassName = "TBTPowerOnReset",
                                     .Prefix = "PON",
                                     .Caption = "Power-On-Reset",
                                     .Inputs = 0,
                                     .Outputs = 1,
                                     .HelpContext = 18540};

// The label order gives the pin indices used below: input 0 is |E, input 1 is /RST, output 0 is /Q
// and output 1 is Q.
constexpr TSymbolInfo MonoFlopSymbol{.InputLabels = "|E /RST", .OutputLabels = "/Q Q"};
constexpr TSymbolInfo OnOffDelaySymbol{.InputLabels = "In", .OutputLabels = "Out"};
constexpr TSymbolInfo VerzoegerungSymbol{.InputLabels = "E", .OutputLabels = "A"};
constexpr TSymbolInfo PowerOnResetSymbol{};

} // namespace

TBTMonoFlop::TBTMonoFlop() : TBTLabelled(MonoFlopInfo, MonoFlopSymbol) {}

void TBTMonoFlop::Paint(TCanvas& canvas) {
  TBTLabelled::Paint(canvas);
  PaintGlyph(*this, canvas, 26, -36, -14, "MoFlop");
}

void TBTMonoFlop::Calculate() {
  // The edge is taken before /RST is tested, so PrevLevel keeps tracking |E while reset is held. A
  // fall during reset is used up and does not start a pulse later.
  const bool falling = TakeEdge(PrevLevel, GetInputBool(0)) == TEdge::Falling;
  if (!GetInputBool(1)) {
    // A LOW /RST forces the idle levels (/Q HIGH, Q LOW) on every step and wins over an edge in
    // the same step.
    Reset();
  } else if (falling) {
    // The counter restarts from 0, so an edge during a pulse lengthens it to a full Duration from
    // that edge.
    active_ = true;
    counter_ = 0;
    SetOutputBool(0, false);
    SetOutputBool(1, true);
  }
}

void TBTMonoFlop::Reset() {
  counter_ = 0;
  SetOutputBool(0, true);
  SetOutputBool(1, false);
}

void TBTMonoFlop::Tick() {
  // Each tick counts one while active. With Duration 3, ticks 1 and 2 return here and tick 3 ends
  // the pulse. A Duration of 0 or less ends it on the first tick.
  if (!active_ || ++counter_ < Duration) return;
  active_ = false;
  Reset();
}

void TBTMonoFlop::EditProperties() { EditPulseLength(Duration); }

QString TBTMonoFlop::GetInfoText() const {
  // The value is widened to 64 bits so that a large Duration read from a file can't overflow the
  // product with 50.
  return TBTLabelled::GetInfoText() + QStringLiteral("\r%1 ms").arg(int64_t(Duration) * 50);
}

void TBTMonoFlop::SaveToStream(TWriter& writer) {
  TBTLabelled::SaveToStream(writer);
  writer.WriteInteger(Duration);
}

void TBTMonoFlop::LoadFromStream(TReader& reader, int fileVersion) {
  TBTLabelled::LoadFromStream(reader, fileVersion);
  // No range check is made here; the value is used as read.
  Duration = reader.ReadInteger();
}

TBTOnOffDelay::TBTOnOffDelay() : TBTLabelled(OnOffDelayInfo, OnOffDelaySymbol) {}

void TBTOnOffDelay::Paint(TCanvas& canvas) {
  TBTLabelled::Paint(canvas);
  PaintGlyph(*this, canvas, 30, -27, -16, "DLY");
}

void TBTOnOffDelay::Calculate() {
  const bool in = GetInputBool(0);
  const TEdge edge = TakeEdge(PrevLevel, in);
  // Phase and counter change only on an edge. A pulse shorter than the delay flips the phase back
  // and restarts the count before the first phase ends, so Out never moves.
  if (edge == TEdge::None) return;
  on_ = edge == TEdge::Rising;
  counter_ = 0;
  // A zero delay switches Out in the same step as the edge, not on the next tick.
  if ((on_ ? OnDelay : OffDelay) == 0) SetOutputBool(0, on_);
}

// The phase starts at the level "Out" starts with, so a phase left over from
// the last run can't turn "Out" against "In".
void TBTOnOffDelay::Reset() {
  counter_ = 0;
  // The phase is taken from the present input, but PrevLevel is kept, so an input that changed
  // between runs still gives an edge on the first step.
  on_ = GetInputBool(0);
  SetOutputBool(0, on_);
}

void TBTOnOffDelay::Tick() {
  ++counter_;
  const int32_t delay = on_ ? OnDelay : OffDelay;
  // With OnDelay 4, ticks 1 to 3 return and tick 4 drives Out HIGH. The count then restarts, so
  // the level is driven again every 4 ticks. With delay 0, it is driven on every tick.
  if (counter_ != delay && delay != 0) return;
  counter_ = 0;
  SetOutputBool(0, on_);
}

void TBTOnOffDelay::EditProperties() { EditSwitchDelays(OnDelay, OffDelay); }

void TBTOnOffDelay::SaveToStream(TWriter& writer) {
  TBTLabelled::SaveToStream(writer);
  writer.WriteInteger(OnDelay);
  writer.WriteInteger(OffDelay);
}

void TBTOnOffDelay::LoadFromStream(TReader& reader, int fileVersion) {
  TBTLabelled::LoadFromStream(reader, fileVersion);
  OnDelay = reader.ReadInteger();
  OffDelay = reader.ReadInteger();
}

TBTVerzoegerung::TBTVerzoegerung() : TBTLabelled(VerzoegerungInfo, VerzoegerungSymbol) {}

void TBTVerzoegerung::Paint(TCanvas& canvas) {
  TBTLabelled::Paint(canvas);
  PaintGlyph(*this, canvas, 60, -18, -40, "...");
}

void TBTVerzoegerung::Calculate() {
  // The slot is read before it is overwritten, so it holds the input from length_ steps ago. With
  // length 3, a value stored in slot 0 at step 1 comes out at step 4. The first length_ steps
  // output the zeros from Reset.
  SetOutputBool(0, ring_[index_]);
  ring_[index_] = GetInputBool(0);
  if (++index_ == length_) index_ = 0;
}

// A delay outside 1..10, which only a damaged file can hold, is taken to the nearest limit.
void TBTVerzoegerung::Reset() {
  std::fill(std::begin(ring_), std::end(ring_), 0);
  index_ = 0;
  // For example, a Delay of 0 runs as 1 and a Delay of 25 runs as 10. Delay itself keeps the value
  // from the file.
  length_ = std::clamp(Delay, 1, MaxDelay);
}

void TBTVerzoegerung::EditProperties() { EditStepDelay(Delay); }

QString TBTVerzoegerung::GetInfoText() const {
  return TBTLabelled::GetInfoText() + QStringLiteral("\r= %1").arg(Delay);
}

void TBTVerzoegerung::SaveToStream(TWriter& writer) {
  TBTLabelled::SaveToStream(writer);
  writer.WriteInteger(Delay);
}

void TBTVerzoegerung::LoadFromStream(TReader& reader, int fileVersion) {
  TBTLabelled::LoadFromStream(reader, fileVersion);
  // The value is not checked here; Reset bounds it before any run uses it.
  Delay = reader.ReadInteger();
}

TBTPowerOnReset::TBTPowerOnReset() : TBTLabelled(PowerOnResetInfo, PowerOnResetSymbol) {}

void TBTPowerOnReset::Paint(TCanvas& canvas) {
  TBTLabelled::Paint(canvas);
  PaintGlyph(*this, canvas, 40, -12, -22, "R");
}

void TBTPowerOnReset::Calculate() {
  if (!active_) return;
  ++counter_;
  // The count is raised before it is tested, so the first step counts as 1 and the output falls on
  // the 20th step.
  if (counter_ == 20) SetOutputBool(0, false);
  if (counter_ == 40) {
    SetOutputBool(0, true);
    // Once active_ is cleared, the count stops and the output stays HIGH until the next Reset.
    active_ = false;
  }
}

void TBTPowerOnReset::Reset() {
  active_ = true;
  counter_ = 0;
  // The output starts HIGH at the start of each run, and Calculate takes it LOW later.
  SetOutputBool(0, true);
}

void RegisterTimerClasses() {
  RegisterClass<TBTMonoFlop>();
  RegisterClass<TBTOnOffDelay>();
  RegisterClass<TBTVerzoegerung>();
  RegisterClass<TBTPowerOnReset>();
}
