// The counting rule shared by all eight counters: /RST over /LD over counting,
// the count written on change and the carry one step late.
#include "components/bt_counters.h"

#include "core/registry.h"

namespace {

// All eight counter types share one help context.
constexpr int CounterHelp = 24000;

// Outputs are bits + 1, the carry and then the count bits. Inputs are 5 for plain types and 5 + 1
// + bits for loadable ones, which gives 10, 14 and 22.
constexpr TTypeInfo Cnt4Info{.ClassName = "TBTCNT4",
                             .Prefix = "ZBIN",
                             .Caption = "4-bit Zähler",
                             .CaptionEn = "Counter\r(4 bit)",
                             .Inputs = 5,
                             .Outputs = 5,
                             .HelpContext = CounterHelp};
constexpr TTypeInfo Cnt8Info{.ClassName = "TBTCNT8",
                             .Prefix = "ZBIN",
                             .Caption = "8-bit Zähler",
                             .CaptionEn = "Counter\r(8 bit)",
                             .Inputs = 5,
                             .Outputs = 9,
                             .HelpContext = CounterHelp};
constexpr TTypeInfo Cnt16Info{.ClassName = "TBTCNT16",
                              .Prefix = "ZBIN",
                              .Caption = "16-bit Zähler",
                              .CaptionEn = "Counter\r(16 bit)",
                              .Inputs = 5,
                              .Outputs = 17,
                              .HelpContext = CounterHelp};
constexpr TTypeInfo Cnt4DInfo{.ClassName = "TBTCNT4D",
                              .Prefix = "ZDEK",
                              .Caption = "4-bit Zähler\r(dekade)",
                              .CaptionEn = "Decade counter\r(4 bit)",
                              .Inputs = 5,
                              .Outputs = 5,
                              .HelpContext = CounterHelp};
constexpr TTypeInfo CntLDInfo{.ClassName = "TBTCNTLD",
                              .Prefix = "ZDEKL",
                              .Caption = "4-bit Zähler\r(dekade, ladbar)",
                              .CaptionEn = "Decade counter\rwith load",
                              .Inputs = 10,
                              .Outputs = 5,
                              .HelpContext = CounterHelp};
constexpr TTypeInfo CntLInfo{.ClassName = "TBTCNTL",
                             .Prefix = "ZBINL",
                             .Caption = "4-bit Zähler\r(ladbar)",
                             .CaptionEn = "Counter\rwith load (4 bit)",
                             .Inputs = 10,
                             .Outputs = 5,
                             .HelpContext = CounterHelp};
constexpr TTypeInfo CntL8Info{.ClassName = "TBTCNTL8",
                              .Prefix = "ZBINL",
                              .Caption = "8-bit Zähler\r(ladbar)",
                              .CaptionEn = "Counter (8 bit)\rwith load",
                              .Inputs = 14,
                              .Outputs = 9,
                              .HelpContext = CounterHelp};
constexpr TTypeInfo CntL16Info{.ClassName = "TBTCNTL16",
                               .Prefix = "ZBINL",
                               .Caption = "16-bit Zähler\r(ladbar)",
                               .CaptionEn = "Counter (16 bit)\rwith load",
                               .Inputs = 22,
                               .Outputs = 17,
                               .HelpContext = CounterHelp};

constexpr const char* PlainInputs = "|CK /RST U/D /ENT /ENP";
constexpr const char* LoadInputs = "|CK /RST U/D /ENT /ENP /LD D*";
constexpr const char* CountOutputs = "/RCO Q*";
// ClockInput 0 marks "|CK", the input that Calculate reads as index 0 for edge detection.
constexpr TSymbolInfo Cnt4Symbol{.InputLabels = PlainInputs,
                                 .OutputLabels = CountOutputs,
                                 .ClockInput = 0,
                                 .Text = "Zähler (4)",
                                 .TextEn = "Counter (4)"};
constexpr TSymbolInfo Cnt8Symbol{.InputLabels = PlainInputs,
                                 .OutputLabels = CountOutputs,
                                 .ClockInput = 0,
                                 .Text = "Zähler (8)",
                                 .TextEn = "Counter (8)"};
constexpr TSymbolInfo Cnt16Symbol{.InputLabels = PlainInputs,
                                  .OutputLabels = CountOutputs,
                                  .ClockInput = 0,
                                  .Text = "Zähler (16)",
                                  .TextEn = "Counter (16)"};
constexpr TSymbolInfo Cnt4DSymbol{.InputLabels = PlainInputs,
                                  .OutputLabels = CountOutputs,
                                  .ClockInput = 0,
                                  .Text = "Zähler (Dez)",
                                  .TextEn = "D-counter"};
constexpr TSymbolInfo CntLDSymbol{.InputLabels = LoadInputs,
                                  .OutputLabels = CountOutputs,
                                  .ClockInput = 0,
                                  .Text = "Zähler, ladbar (Dez)",
                                  .TextEn = "Decade counter"};
constexpr TSymbolInfo CntLSymbol{.InputLabels = LoadInputs,
                                 .OutputLabels = CountOutputs,
                                 .ClockInput = 0,
                                 .Text = "Zähler, ladbar (4)",
                                 .TextEn = "Counter (4)"};
constexpr TSymbolInfo CntL8Symbol{.InputLabels = LoadInputs,
                                  .OutputLabels = CountOutputs,
                                  .ClockInput = 0,
                                  .Text = "Zähler, ladbar (8)",
                                  .TextEn = "Counter (8)"};
constexpr TSymbolInfo CntL16Symbol{.InputLabels = LoadInputs,
                                   .OutputLabels = CountOutputs,
                                   .ClockInput = 0,
                                   .Text = "Zähler, ladbar (16)",
                                   .TextEn = "Counter (16)"};

} // namespace

// Open inputs read 1: counting up, enabled, neither reset nor loading.
void TBTSyncCounter::Calculate() {
  const bool ck = GetInputBool(0), notReset = GetInputBool(1), up = GetInputBool(2), ent = GetInputBool(3),
             enp = GetInputBool(4);
  // Plain types have no input 5, so for them it is never read and load is never active.
  const bool notLoad = !loadable_ || GetInputBool(5);
  // The edge is found every step, but it counts only in the branch below. A falling edge that
  // comes while /RST or /LD is low is dropped for that step.
  const bool falling = TakeEdge(PrevLevel, ck) == TEdge::Falling;
  int32_t count = Count;
  // /RST low wins over everything, load comes next, and counting comes last. Reset and load follow
  // the input level each step, with no clock edge needed.
  if (!notReset) {
    count = 0;
  } else if (!notLoad) {
    // Reads bits_ data inputs starting at index 6. A decade type can take codes 10..15 this way.
    count = int32_t(InputWord(*this, 6, bits_));
  } else if (falling && ent && enp) {
    // A decade counter loaded above 9 counts down from there.
    if (up)
      count = Count >= max_ ? 0 : Count + 1;
    else
      count = Count == 0 ? max_ : Count - 1;
  }
  // Outputs are written only when the count changes. Bit k goes to output bits_ - k, so the least
  // significant bit is the last output. For example, a 4-bit count of 6 puts 0, 1, 1, 0 on outputs
  // 1..4.
  if (count != Count) {
    for (int k = 0; k < bits_; ++k)
      SetOutputBool(bits_ - k, (count >> k) & 1);
    Count = count;
  }
  // The carry computed in the previous step is output first and only then recomputed, which is
  // what delays it one step.
  SetOutputBool(0, Carry);
  // Carry depends on /ENT and the count being at the end of the current direction, not on /ENP or
  // the clock. For example, a 4-bit counter counting up at 15 with /ENT set shows it on the next
  // step.
  Carry = ent && count == (up ? max_ : 0);
}

void TBTSyncCounter::Reset() {
  // PrevLevel is left as it is, so the clock level carries over into the next run.
  ClearOutputs();
  Carry = 0;
  Count = 0;
}

// The constructor arguments are the top of the range, the bit count and whether the type is
// loadable. Both decade types use 9 with 4 bits.
TBTCNT4::TBTCNT4() : TBTSyncCounter(Cnt4Info, Cnt4Symbol, 15, 4, false) {}
TBTCNT8::TBTCNT8() : TBTSyncCounter(Cnt8Info, Cnt8Symbol, 255, 8, false) {}
TBTCNT16::TBTCNT16() : TBTSyncCounter(Cnt16Info, Cnt16Symbol, 65535, 16, false) {}
TBTCNT4D::TBTCNT4D() : TBTSyncCounter(Cnt4DInfo, Cnt4DSymbol, 9, 4, false) {}
TBTCNTLD::TBTCNTLD() : TBTSyncCounter(CntLDInfo, CntLDSymbol, 9, 4, true) {}
TBTCNTL::TBTCNTL() : TBTSyncCounter(CntLInfo, CntLSymbol, 15, 4, true) {}
TBTCNTL8::TBTCNTL8() : TBTSyncCounter(CntL8Info, CntL8Symbol, 255, 8, true) {}
TBTCNTL16::TBTCNTL16() : TBTSyncCounter(CntL16Info, CntL16Symbol, 65535, 16, true) {}

void RegisterCounterClasses() {
  RegisterClass<TBTCNT4>();
  RegisterClass<TBTCNT8>();
  RegisterClass<TBTCNT16>();
  RegisterClass<TBTCNT4D>();
  RegisterClass<TBTCNTLD>();
  RegisterClass<TBTCNTL>();
  RegisterClass<TBTCNTL8>();
  RegisterClass<TBTCNTL16>();
}
