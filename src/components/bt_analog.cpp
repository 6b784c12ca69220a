// The analog signal blocks' rules and symbols.
#include "components/bt_analog.h"

#include "components/dialogs_analog.h"
#include "components/dialogs_festwert.h"
#include "core/registry.h"
#include "core/sprachen.h"
#include "platform/clock.h"
#include "platform/stream.h"

#include <algorithm>

namespace {

// Inputs and Outputs must match the label lists of the symbol used with each type. For example,
// Integrierer has 2 inputs for "E /RST" and 1 output for "A".
constexpr TTypeInfo IntegriererInfo{.ClassName = "TBTIntegrierer",
                                    .Prefix = "INT",
                                    .Caption = "Integrierer",
                                    .CaptionEn = "Integral",
                                    .Inputs = 2,
                                    .Outputs = 1,
                                    .HelpContext = 18485,
                                    .HasDialog = true};
// Shares TimebasedSymbol and the TBTTimebased code with the integrator. Only the flag passed to
// the constructor tells them apart.
constexpr TTypeInfo DifferenziererInfo{.ClassName = "TBTDifferenzierer",
                                       .Prefix = "DIF",
                                       .Caption = "Differenzierer",
                                       .CaptionEn = "Differential",
                                       .Inputs = 2,
                                       .Outputs = 1,
                                       .HelpContext = 18490,
                                       .HasDialog = true};
// Has no inputs, so its symbol carries no labels.
constexpr TTypeInfo FestInfo{.ClassName = "TBTFest",
                             .Prefix = "FW",
                             .PrefixEn = "FV",
                             .Caption = "Festwert",
                             .CaptionEn = "Fixed value",
                             .Inputs = 0,
                             .Outputs = 1,
                             .HelpContext = 18440,
                             .HasDialog = true};
constexpr TTypeInfo TriggerInfo{.ClassName = "TBTTrigger",
                                .Prefix = "TRG",
                                .Caption = "Trigger",
                                .Inputs = 1,
                                .Outputs = 1,
                                .HelpContext = 18415,
                                .HasDialog = true};
constexpr TTypeInfo AnalogVglInfo{.ClassName = "TBTAnalogVgl",
                                  .Prefix = "AVG",
                                  .PrefixEn = "ACP",
                                  .Caption = "Analog-\rVergleicher",
                                  .CaptionEn = "Analogue\rcomparator",
                                  .Inputs = 2,
                                  .Outputs = 3,
                                  .HelpContext = 18430};
constexpr TTypeInfo SampleInfo{.ClassName = "TBTSample",
                               .Prefix = "S&H",
                               .Caption = "Sample & Hold",
                               .Inputs = 2,
                               .Outputs = 1,
                               .HelpContext = 18425};
// Three inputs lead to one output, selected by SEL. TBTRelais_2 below does the reverse: one input
// led to one of two outputs.
constexpr TTypeInfo RelaisInfo{.ClassName = "TBTRelais",
                               .Prefix = "REL",
                               .Caption = "Relais\r2 Eingänge",
                               .CaptionEn = "Relay\r2 Inputs",
                               .Inputs = 3,
                               .Outputs = 1,
                               .HelpContext = 18420};
constexpr TTypeInfo Relais2Info{.ClassName = "TBTRelais_2",
                                .Prefix = "REL",
                                .Caption = "Relais\r2 Ausgänge",
                                .CaptionEn = "Relay\r2 Outputs",
                                .Inputs = 2,
                                .Outputs = 2,
                                .HelpContext = 18422};
constexpr TTypeInfo VerstaerkerInfo{.ClassName = "TBTVerstaerker",
                                    .Prefix = "AMP",
                                    .Caption = "Verstärker",
                                    .CaptionEn = "Amplifier",
                                    .Inputs = 3,
                                    .Outputs = 1,
                                    .HelpContext = 18405};
constexpr TTypeInfo LimiterInfo{.ClassName = "TBTLimiter",
                                .Prefix = "LIM",
                                .Caption = "Begrenzer\rLimiter",
                                .CaptionEn = "Limiter",
                                .Inputs = 4,
                                .Outputs = 3,
                                .HelpContext = 18450};

// Each blank-separated label names one pin, in pin order.
constexpr TSymbolInfo TimebasedSymbol{.InputLabels = "E /RST", .OutputLabels = "A"};
constexpr TSymbolInfo FestSymbol{};
constexpr TSymbolInfo TriggerSymbol{.InputLabels = "E", .OutputLabels = "A"};
constexpr TSymbolInfo AnalogVglSymbol{
    .InputLabels = "Ain Bin", .OutputLabels = "A<B A=B A>B", .Text = "Vergl.", .TextEn = "Comp."};
constexpr TSymbolInfo SampleSymbol{.InputLabels = "E /Hld", .OutputLabels = "A"};
constexpr TSymbolInfo RelaisSymbol{.InputLabels = "E0 E1 SEL", .OutputLabels = "A"};
constexpr TSymbolInfo Relais2Symbol{.InputLabels = "E SEL", .OutputLabels = "A1 A0"};
constexpr TSymbolInfo VerstaerkerSymbol{.InputLabels = "In A Off", .OutputLabels = "Out"};
constexpr TSymbolInfo LimiterSymbol{
    .InputLabels = "EN IN LiH LiL", .OutputLabels = "ClpL ClpH A", .Text = "Limiter"};

// The limit must not be negative, because std::clamp needs the low bound at or below the high one.
// For example, Limited(5e20, 1e20) gives 1e20.
Extended Limited(Extended x, Extended limit) { return std::clamp(x, -limit, limit); }

} // namespace

// The time base counts whole periods from the stamp in units of 10 us; every
// 1000 periods the stamp moves up, so the product stays small.
void TBTTimebased::Calculate() {
  // The clock counter is in ticks, and perfFrequency_, set by Reset, gives the ticks per second.
  // Reset must therefore run before the first Calculate.
  const int64_t now = Clock().Counter();
  // "/RST" acts when low: with input 1 false, the sum, the last input and the output all stay at
  // 0.
  if (!GetInputBool(1)) {
    sum_ = previous_ = output_ = 0.0L;
    SetOutputValue(0, 0.0L);
    // The integrator's time runs on while it is held, so leaving "/RST" does
    // not add the time spent there.
    if (integrating_) {
      stamp_ = now;
      periods_ = 1;
    }
    return;
  }
  const Extended e = GetInputValue(0);
  // A period of 0 comes from a time base of 0 or less. Each call then uses the real time since the
  // last call, in seconds. When two calls fall on the same tick, dt is 0 and the differentiator
  // keeps its last output.
  if (period_ == 0) {
    const Extended dt = Extended(now - stamp_) / perfFrequency_;
    if (integrating_)
      output_ = sum_ += e * dt;
    else if (dt != 0)
      output_ = (e - previous_) / dt;
    previous_ = e;
    stamp_ = now;
    SetOutputValue(0, output_);
    return;
  }
  // Elapsed time is measured in 10 µs units. For example, a time base of 0.1 s gives a period of
  // 10000 units, so steps fall at 10000, 20000 and so on. At most one step is taken per call, and
  // each step uses the nominal Timebase, not the measured time.
  const int64_t elapsed = Round(Extended(now - stamp_) / perfFrequency_ * 100000);
  if (elapsed < period_ * periods_) return;
  output_ = integrating_ ? sum_ += Timebase * e : (e - previous_) / Timebase;
  previous_ = e;
  SetOutputValue(0, output_);
  // Because periods_ never passes 1000, period_ × periods_ stays at or below 1e12 × 1000 and fits
  // in int64.
  if (++periods_ >= 1000) {
    periods_ = 1;
    stamp_ = now;
  }
}

// The period in the whole units of the elapsed time, so that a time base such
// as 0.1 s, which no binary number holds exactly, does not end a step late.
// Beyond 10^7 s (only a damaged file) it stops there.
void TBTTimebased::Reset() {
  // A time base of 0.1 s gives a period of 10000. A positive time base too small to round to one
  // unit, such as 1 µs, is raised to 1 so that it does not fall into the continuous mode used for
  // 0.
  period_ = Timebase > 0 ? std::max<int64_t>(Round(std::min(Timebase, 1e7) * 100000), 1) : 0;
  stamp_ = Clock().Counter();
  perfFrequency_ = PerfFrequency();
  periods_ = 1;
  sum_ = previous_ = output_ = 0.0L;
  SetOutputValue(0, 0.0L);
}

// Timebase is always derived from the chosen index, so the two stay in step. A cancelled dialog
// changes neither. The period is worked out again only at the next Reset.
void TBTTimebased::EditProperties() {
  int index = TimebaseIndex;
  if (!EditTimebase(index, HelpContext)) return;
  TimebaseIndex = int16_t(index);
  Timebase = TimebaseSeconds(index);
}

// The field order here must match LoadFromStream: the labelled data, then the time base as a
// 48-bit real, then the index as int16.
void TBTTimebased::SaveToStream(TWriter& writer) {
  TBTLabelled::SaveToStream(writer);
  writer.WriteRawReal48(Timebase);
  writer.WriteRawInt16(TimebaseIndex);
}

// Files before version 3 had a shorter list, which started at today's item 7.
void TBTTimebased::LoadFromStream(TReader& reader, int fileVersion) {
  TBTLabelled::LoadFromStream(reader, fileVersion);
  Timebase = reader.ReadRawReal48();
  TimebaseIndex = reader.ReadRawInt16();
  // For example, an old index of 0 becomes today's item 7.
  if (fileVersion < 3) TimebaseIndex = int16_t(TimebaseIndex + 7);
}

TBTIntegrierer::TBTIntegrierer() : TBTTimebased(IntegriererInfo, TimebasedSymbol, true) {}

void TBTIntegrierer::Paint(TCanvas& canvas) {
  TBTLabelled::Paint(canvas);
  PaintGlyph(*this, canvas, 50, -40, -28, "d(+)");
}

TBTDifferenzierer::TBTDifferenzierer() : TBTTimebased(DifferenziererInfo, TimebasedSymbol, false) {}

void TBTDifferenzierer::Paint(TCanvas& canvas) {
  TBTLabelled::Paint(canvas);
  PaintGlyph(*this, canvas, 50, -40, -28, "d(-)");
}

void TBTValued::EditProperties() {
  TFestwertDlg dialog;
  // With no German caption, as TBTFest passes, the dialog gets an empty caption. Otherwise Tr
  // picks the German or the English text.
  dialog.Execute(Value, captionDe_ ? Tr(captionDe_, captionEn_) : QString());
}

QString TBTValued::GetInfoText() const {
  return TBTLabelled::GetInfoText() + QStringLiteral("\r= ") + FloatToStrPoint(Value);
}

void TBTValued::SaveToStream(TWriter& writer) {
  TBTLabelled::SaveToStream(writer);
  writer.WriteRawExtended(Value);
}

void TBTValued::LoadFromStream(TReader& reader, int fileVersion) {
  TBTLabelled::LoadFromStream(reader, fileVersion);
  Value = reader.ReadRawExtended();
}

TBTFest::TBTFest() : TBTValued(FestInfo, FestSymbol, nullptr, nullptr) {}

// With Language 1 the two-letter "FV" is drawn, starting further left than the single "W".
void TBTFest::Paint(TCanvas& canvas) {
  TBTLabelled::Paint(canvas);
  if (Language == 1)
    PaintGlyph(*this, canvas, 40, -22, -22, "FV");
  else
    PaintGlyph(*this, canvas, 40, -14, -22, "W");
}

// The output comes straight from Value here.
void TBTFest::Reset() { SetOutputValue(0, Value); }

TBTTrigger::TBTTrigger() : TBTValued(TriggerInfo, TriggerSymbol, "Triggergrenze", "Treshold") {}

// A small frame with a step in it.
void TBTTrigger::Paint(TCanvas& canvas) {
  TBTLabelled::Paint(canvas);
  PaintSketch(*this, canvas, 2, {{-20, -20}, {20, -20}, {20, 20}, {-20, 20}, {-20, -20}});
  PaintSketch(*this, canvas, 2, {{-14, 12}, {0, 12}, {0, -12}, {14, -12}});
}

// The comparison is strict, so an input equal to the threshold gives false.
void TBTTrigger::Calculate() { SetOutputBool(0, GetInputValue(0) > Value); }
void TBTTrigger::Reset() { SetOutputBool(0, false); }

TBTAnalogVgl::TBTAnalogVgl() : TBTLabelled(AnalogVglInfo, AnalogVglSymbol) {}

// The three outputs compare input A with input B: less, equal and greater, in that order.
void TBTAnalogVgl::Calculate() {
  const Extended a = GetInputValue(0), b = GetInputValue(1);
  SetOutputBool(0, a < b);
  SetOutputBool(1, a == b);
  SetOutputBool(2, a > b);
}

void TBTAnalogVgl::Reset() { ClearOutputs(); }

TBTSample::TBTSample() : TBTLabelled(SampleInfo, SampleSymbol) {}

void TBTSample::Paint(TCanvas& canvas) {
  TBTLabelled::Paint(canvas);
  PaintGlyph(*this, canvas, 30, -26, -16, "S&H");
}

// While "/Hld" is high the output follows the input. While it is low, the output holds the last
// value taken, which Reset sets to 0.
void TBTSample::Calculate() {
  if (GetInputBool(1)) held_ = GetInputValue(0);
  SetOutputValue(0, held_);
}

void TBTSample::Reset() {
  held_ = 0.0L;
  SetOutputValue(0, 0.0L);
}

TBTRelais::TBTRelais() : TBTLabelled(RelaisInfo, RelaisSymbol) {}

// Two contacts on the input side, the lever resting on the upper one.
void TBTRelais::Paint(TCanvas& canvas) {
  TBTLabelled::Paint(canvas);
  PaintSketch(*this, canvas, 2, {{-30, -20}, {-12, -20}});
  PaintSketch(*this, canvas, 2, {{-30, 20}, {-12, 20}});
  PaintSketch(*this, canvas, 2, {{30, 0}, {16, 0}, {-12, -20}});
}

// SEL high passes E1, and SEL low passes E0.
void TBTRelais::Calculate() { SetOutputValue(0, GetInputValue(GetInputBool(2) ? 1 : 0)); }

TBTRelais_2::TBTRelais_2() : TBTLabelled(Relais2Info, Relais2Symbol) {}

// Two contacts on the output side, the lever resting on the lower one.
void TBTRelais_2::Paint(TCanvas& canvas) {
  TBTLabelled::Paint(canvas);
  PaintSketch(*this, canvas, 2, {{30, -20}, {12, -20}});
  PaintSketch(*this, canvas, 2, {{30, 20}, {12, 20}});
  PaintSketch(*this, canvas, 2, {{-30, 0}, {-16, 0}, {12, 20}});
}

// Output 0 is A1, which gets E while SEL is high, and A0 is 0. With SEL low the two swap.
void TBTRelais_2::Calculate() {
  const Extended e = GetInputValue(0);
  const bool sel = GetInputBool(1);
  SetOutputValue(0, sel ? e : 0.0L);
  SetOutputValue(1, sel ? 0.0L : e);
}

TBTVerstaerker::TBTVerstaerker() : TBTLabelled(VerstaerkerInfo, VerstaerkerSymbol) {}

void TBTVerstaerker::Paint(TCanvas& canvas) {
  TBTLabelled::Paint(canvas);
  PaintSketch(*this, canvas, 2, {{-24, -30}, {26, 0}, {-24, 30}, {-24, -30}});
}

// Out = In × A + Off, with In and Off clamped to ±1e20, the gain to ±1e12 and the result to ±1e20.
// For example, In 2, A 3 and Off 1 give 7.
void TBTVerstaerker::Calculate() {
  const Extended out = Limited(Limited(GetInputValue(0), 1e20L) * Limited(GetInputValue(1), 1e12L) +
                                   Limited(GetInputValue(2), 1e20L),
                               1e20L);
  SetOutputValue(0, out);
}

void TBTVerstaerker::Reset() { SetOutputValue(0, 0.0L); }

TBTLimiter::TBTLimiter() : TBTLabelled(LimiterInfo, LimiterSymbol) {}

// With LiH below LiL and both exceeded, LiL wins.
void TBTLimiter::Calculate() {
  const bool enabled = GetInputBool(0);
  const Extended x = GetInputValue(1), hi = GetInputValue(2), lo = GetInputValue(3);
  const bool clipH = enabled && x > hi, clipL = enabled && x < lo;
  Extended a = x;
  if (clipH) a = hi;
  if (clipL) a = lo;
  SetOutputBool(0, clipL);
  SetOutputBool(1, clipH);
  SetOutputValue(2, a);
}

void TBTLimiter::Reset() {
  SetOutputBool(0, false);
  SetOutputBool(1, false);
  SetOutputValue(2, 0.0L);
}

// Each analog block's class name is made known to the registry, so a stream that names one can
// create it.
void RegisterAnalogClasses() {
  RegisterClass<TBTIntegrierer>();
  RegisterClass<TBTDifferenzierer>();
  RegisterClass<TBTFest>();
  RegisterClass<TBTTrigger>();
  RegisterClass<TBTAnalogVgl>();
  RegisterClass<TBTSample>();
  RegisterClass<TBTRelais>();
  RegisterClass<TBTRelais_2>();
  RegisterClass<TBTVerstaerker>();
  RegisterClass<TBTLimiter>();
}
