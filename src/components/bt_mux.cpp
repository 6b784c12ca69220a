// Selection rules of the multiplexers and demultiplexers, and the channel
// count of the analog ones.
#include "components/bt_mux.h"

#include "components/dialogs_shared.h"
#include "core/registry.h"
#include "platform/stream.h"

#include <algorithm>

namespace {

// One help topic for all eight logic types; the analog types carry their own.
constexpr int MuxHelp = 27000;

constexpr TTypeInfo Mux2Info{.ClassName = "TBTMUX2",
                             .Prefix = "2MUX",
                             .Caption = "2-Kanal\rMultiplexer",
                             .CaptionEn = "2-Channel\rMultiplexer",
                             .Inputs = 4,
                             .Outputs = 2,
                             .HelpContext = MuxHelp};
constexpr TTypeInfo Mux4Info{.ClassName = "TBTMUX4",
                             .Prefix = "4MUX",
                             .Caption = "4-Kanal\rMultiplexer",
                             .CaptionEn = "4-Channel\rMultiplexer",
                             .Inputs = 7,
                             .Outputs = 2,
                             .HelpContext = MuxHelp};
constexpr TTypeInfo Mux8Info{.ClassName = "TBTMUX8",
                             .Prefix = "8MUX",
                             .Caption = "8-Kanal\rMultiplexer",
                             .CaptionEn = "8-Channel\rMultiplexer",
                             .Inputs = 12,
                             .Outputs = 2,
                             .HelpContext = MuxHelp};
constexpr TTypeInfo Mux16Info{.ClassName = "TBTMUX16",
                              .Prefix = "16MUX",
                              .Caption = "16-Kanal\rMultiplexer",
                              .CaptionEn = "16-Channel\rMultiplexer",
                              .Inputs = 21,
                              .Outputs = 2,
                              .HelpContext = MuxHelp};
constexpr TTypeInfo Demux2Info{.ClassName = "TBTDMUX2",
                               .Prefix = "2DMX",
                               .Caption = "2-Kanal\rDemultiplexer",
                               .CaptionEn = "2-Channel\rDemultiplexer",
                               .Inputs = 2,
                               .Outputs = 2,
                               .HelpContext = MuxHelp};
constexpr TTypeInfo Demux4Info{.ClassName = "TBTDMUX4",
                               .Prefix = "4DMX",
                               .Caption = "4-Kanal\rDemultiplexer",
                               .CaptionEn = "4-Channel\rDemultiplexer",
                               .Inputs = 3,
                               .Outputs = 4,
                               .HelpContext = MuxHelp};
constexpr TTypeInfo Demux8Info{.ClassName = "TBTDMUX8",
                               .Prefix = "8DMX",
                               .Caption = "8-Kanal\rDemultiplexer",
                               .CaptionEn = "8-Channel\rDemultiplexer",
                               .Inputs = 4,
                               .Outputs = 8,
                               .HelpContext = MuxHelp};
constexpr TTypeInfo Demux16Info{.ClassName = "TBTDMUX16",
                                .Prefix = "16DMX",
                                .Caption = "16-Kanal\rDemultiplexer",
                                .CaptionEn = "16-Channel\rDemultiplexer",
                                .Inputs = 5,
                                .Outputs = 16,
                                .HelpContext = MuxHelp};
constexpr TTypeInfo AnalogMuxInfo{.ClassName = "TBTAnalogMux",
                                  .Prefix = "AMUX",
                                  .Caption = "Multiplexer\ranalog",
                                  .CaptionEn = "Analogue\rMultiplexer",
                                  .Inputs = 12,
                                  .Outputs = 1,
                                  .HelpContext = 18455,
                                  .HasDialog = true};
constexpr TTypeInfo AnalogDemuxInfo{.ClassName = "TBTAnalogDemux",
                                    .Prefix = "ADMX",
                                    .Caption = "Demultiplexer\ranalog",
                                    .CaptionEn = "Analogue\rDemultiplexer",
                                    .Inputs = 5,
                                    .Outputs = 8,
                                    .HelpContext = 18460,
                                    .HasDialog = true};

constexpr const char* MuxOutputs = "/Q Q";
constexpr TSymbolInfo Mux2Symbol{.InputLabels = "EN S0 D*", .OutputLabels = MuxOutputs, .Text = "Mux (2)"};
constexpr TSymbolInfo Mux4Symbol{.InputLabels = "EN S0 S1 D*", .OutputLabels = MuxOutputs, .Text = "Mux (4)"};
constexpr TSymbolInfo Mux8Symbol{
    .InputLabels = "EN S0 S1 S2 D*", .OutputLabels = MuxOutputs, .Text = "Mux (8)"};
constexpr TSymbolInfo Mux16Symbol{
    .InputLabels = "EN S0 S1 S2 S3 D*", .OutputLabels = MuxOutputs, .Text = "Mux (16)"};
constexpr TSymbolInfo Demux2Symbol{.InputLabels = "EN S0", .OutputLabels = "Q*", .Text = "DMux"};
constexpr TSymbolInfo Demux4Symbol{.InputLabels = "EN S0 S1", .OutputLabels = "Q*", .Text = "DMux (4)"};
constexpr TSymbolInfo Demux8Symbol{.InputLabels = "EN S0 S1 S2", .OutputLabels = "Q*", .Text = "DMux (8)"};
constexpr TSymbolInfo Demux16Symbol{
    .InputLabels = "EN S0 S1 S2 S3", .OutputLabels = "Q*", .Text = "DMux (16)"};
constexpr TSymbolInfo AnalogMuxSymbol{.OutputLabels = "A", .Text = "AMUX"};
constexpr TSymbolInfo AnalogDemuxSymbol{.InputLabels = "EN IN S*", .OutputLabels = "A*", .Text = "ADMX"};

} // namespace

void TBTMux::Calculate() {
  bool q = false;
  // The data pins follow EN and the select lines, so the pin read is 1 + selectLines_ + select
  // word; on the 4MUX (7 inputs) S0 and S1 HIGH give word 3 and input 6, the last data pin. EN LOW
  // leaves Q LOW without reading any data pin.
  if (GetInputBool(0)) q = GetInputBool(1 + selectLines_ + int(InputWord(*this, 1, selectLines_)));
  SetOutputBool(1, q);
  // /Q is output 0 and Q output 1; both are written every step, /Q always the inverse of Q.
  SetOutputBool(0, !q);
}

void TBTMux::Reset() {
  // The same levels as a step with EN LOW: /Q HIGH, Q LOW.
  SetOutputBool(0, true);
  SetOutputBool(1, false);
}

void TBTDemux::Calculate() {
  // EN LOW is encoded as -1, a value no select word takes, so turning EN off or on counts as a
  // change of selection and rewrites the outputs.
  const int32_t selection = GetInputBool(0) ? int32_t(InputWord(*this, 1, selectLines_)) : -1;
  if (selection == selection_) return;
  const int top = OutputCount - 1;
  // Output top - selection goes HIGH, so select word 0 drives the last output; for selection -1
  // that index is top + 1, which no output has, so every output goes LOW.
  for (int k = 0; k <= top; ++k)
    SetOutputBool(k, k == top - selection);
  selection_ = selection;
}

void TBTDemux::Reset() {
  // selection_ back at -1 matches the cleared outputs, so a first step with EN LOW writes nothing.
  ClearOutputs();
  selection_ = -1;
}

TBTMUX2::TBTMUX2() : TBTMux(Mux2Info, Mux2Symbol, 1) {}
TBTMUX4::TBTMUX4() : TBTMux(Mux4Info, Mux4Symbol, 2) {}
TBTMUX8::TBTMUX8() : TBTMux(Mux8Info, Mux8Symbol, 3) {}
TBTMUX16::TBTMUX16() : TBTMux(Mux16Info, Mux16Symbol, 4) {}
TBTDMUX2::TBTDMUX2() : TBTDemux(Demux2Info, Demux2Symbol, 1) {}
TBTDMUX4::TBTDMUX4() : TBTDemux(Demux4Info, Demux4Symbol, 2) {}
TBTDMUX8::TBTDMUX8() : TBTDemux(Demux8Info, Demux8Symbol, 3) {}
TBTDMUX16::TBTDMUX16() : TBTDemux(Demux16Info, Demux16Symbol, 4) {}

// Counts outside the table can't come from the dialog or a record that loaded;
// they map to the widest width they hold.
int TBTAnalogSelector::GetWidthIndex() const { return WidthIndexFor(InputCount); }

// Tries the widest width first and returns the first whose input count is reached; for the analog
// mux 12 inputs fail w = 3 (21) and give w = 2 (12), while anything below InputsAt(1) gives 0.
int TBTAnalogSelector::WidthIndexFor(int inputs) const {
  for (int w = 3; w > 0; --w)
    if (inputs >= InputsAt(w)) return w;
  return 0;
}

void TBTAnalogSelector::SetWidthIndex(int w) {
  // Indices outside 0..3 are pulled to the nearest end rather than refused.
  w = std::clamp(w, 0, 3);
  SetOutputCount(OutputsAt(w));
  // SetInputNames takes the width from InputCount, so the names are set only after the new count
  // is in place.
  SetInputCount(InputsAt(w));
  SetInputNames();
  SetOutputNames();
}

// The dialog's help opens this type's topic.
void TBTAnalogSelector::EditProperties() {
  int w = GetWidthIndex();
  // The pins are rebuilt only when the dialog call returns true; otherwise the component keeps its
  // pins.
  if (EditChannelCount(w, HelpContext)) SetWidthIndex(w);
}

void TBTAnalogSelector::CheckRecord(int inputs, int outputs, int64_t recordAt) const {
  // The width comes from the record's input count, and the counts must then equal that width's
  // exactly; an analog mux record with 13 inputs maps to w = 2 and is refused, because w = 2 takes
  // 12.
  const int w = WidthIndexFor(inputs);
  CheckPinCounts(*this, inputs, outputs, InputsAt(w), InputsAt(w), OutputsAt(w), recordAt);
}

// The analog mux symbol gives no input labels, so the constructor names the inputs itself.
TBTAnalogMux::TBTAnalogMux() : TBTAnalogSelector(AnalogMuxInfo, AnalogMuxSymbol, false) { SetInputNames(); }

// "EN", then S0 to Sw, then I0 on.
void TBTAnalogMux::SetInputNames() {
  const int w = GetWidthIndex();
  // With w = 2 and 12 inputs: input 0 is EN, inputs 1 to 3 are S0 to S2, and inputs 4 to 11 are I0
  // to I7.
  for (int i = 0; i < InputCount; ++i)
    Inputs[i].Name = i == 0       ? QStringLiteral("EN")
                     : i <= w + 1 ? QStringLiteral("S%1").arg(i - 1)
                                  : QStringLiteral("I%1").arg(i - w - 2);
}

void TBTAnalogMux::Calculate() {
  const int w = GetWidthIndex();
  Extended a = 0.0L;
  // The w + 1 select lines start at input 1 and the data at w + 2; with w = 2 a select word of 5
  // reads input 9, which is I5. EN LOW gives 0.0.
  if (GetInputBool(0)) a = GetInputValue(w + 2 + int(InputWord(*this, 1, w + 1)));
  SetOutputValue(0, a);
}

void TBTAnalogMux::Reset() { SetOutputValue(0, 0.0L); }

TBTAnalogDemux::TBTAnalogDemux() : TBTAnalogSelector(AnalogDemuxInfo, AnalogDemuxSymbol, true) {}

void TBTAnalogDemux::Calculate() {
  const int w = GetWidthIndex();
  const bool enabled = GetInputBool(0);
  const Extended in = GetInputValue(1);
  // Here the select lines start at input 2, after EN and IN; EN LOW is encoded as -1, as in the
  // logic demux.
  const int32_t selection = enabled ? int32_t(InputWord(*this, 2, w + 1)) : -1;
  const int top = OutputCount - 1;
  if (selection == selection_) {
    // With the selection unchanged, only the selected output is rewritten, and only when IN
    // differs from the value last passed; while disabled nothing is written.
    if (selection < 0 || in == passed_) return;
    SetOutputValue(top - selection, in);
  } else {
    // Output top - selection carries IN, so select word 0 feeds the last output; for -1 no index
    // matches and every output gets 0.0.
    for (int k = 0; k <= top; ++k)
      SetOutputValue(k, k == top - selection ? in : 0.0L);
    selection_ = selection;
  }
  // Also on a new selection: otherwise IN returning to the value it had on the
  // channel before would not reach the new one.
  passed_ = in;
}

void TBTAnalogDemux::Reset() {
  for (int k = 0; k < OutputCount; ++k)
    SetOutputValue(k, 0.0L);
  passed_ = 0.0L;
  // These match the zeroed outputs, so a first step with EN LOW returns at once.
  selection_ = -1;
}

void RegisterMuxClasses() {
  RegisterClass<TBTMUX2>();
  RegisterClass<TBTMUX4>();
  RegisterClass<TBTMUX8>();
  RegisterClass<TBTMUX16>();
  RegisterClass<TBTDMUX2>();
  RegisterClass<TBTDMUX4>();
  RegisterClass<TBTDMUX8>();
  RegisterClass<TBTDMUX16>();
  RegisterClass<TBTAnalogMux>();
  RegisterClass<TBTAnalogDemux>();
}
