// Truth rules of the flip-flops. Level types write while their condition holds;
// edge types act on the falling edge of C1 and write on change.
#include "components/bt_flipflops.h"

#include "core/registry.h"

namespace {

constexpr TTypeInfo RSFFInfo{.ClassName = "TBTRSFF",
                             .Prefix = "RS",
                             .Caption = "RS-FlipFlop",
                             .CaptionEn = "RS-FF",
                             .Inputs = 2,
                             .Outputs = 2,
                             .HelpContext = 18300};
constexpr TTypeInfo RSFFZInfo{.ClassName = "TBTRSFFZ",
                              .Prefix = "RSZ",
                              .PrefixEn = "RSC",
                              .Caption = "RS-FF\r(zustandsgest.)",
                              .CaptionEn = "RS-FF\rwith clock",
                              .Inputs = 3,
                              .Outputs = 2,
                              .HelpContext = 18305};
constexpr TTypeInfo RSFFFInfo{.ClassName = "TBTRSFFF",
                              .Prefix = "RSF",
                              .PrefixEn = "RS-MS",
                              .Caption = "RS-FF\r(flankengest.)",
                              .CaptionEn = "RS-FF\r(master-slave)",
                              .Inputs = 5,
                              .Outputs = 2,
                              .HelpContext = 18310};
constexpr TTypeInfo JKFFInfo{.ClassName = "TBTJKFF",
                             .Prefix = "JK",
                             .Caption = "JK-FlipFlop\r(master-slave)",
                             .CaptionEn = "JK-FF\r(master-slave)",
                             .Inputs = 5,
                             .Outputs = 2,
                             .HelpContext = 18315};
constexpr TTypeInfo DFFZInfo{.ClassName = "TBTDFFZ",
                             .Prefix = "DZ",
                             .PrefixEn = "DL",
                             .Caption = "D-FF\r(zustandsgest.)",
                             .CaptionEn = "D-FF\r(transparent latch)",
                             .Inputs = 2,
                             .Outputs = 2,
                             .HelpContext = 18320};
constexpr TTypeInfo DFFFInfo{.ClassName = "TBTDFFF",
                             .Prefix = "DF",
                             .PrefixEn = "D-MS",
                             .Caption = "D-FF\r(flankengest.)",
                             .CaptionEn = "D-FF\r(master-slave)",
                             .Inputs = 4,
                             .Outputs = 2,
                             .HelpContext = 18325};

constexpr const char* FlipFlopOutputs = "/Q Q";
constexpr TSymbolInfo RSFFSymbol{.InputLabels = "S R", .OutputLabels = FlipFlopOutputs};
constexpr TSymbolInfo RSFFZSymbol{.InputLabels = "1S C1 1R", .OutputLabels = FlipFlopOutputs};
// ClockInput 2 marks "|C1", the third input, as the clock. The level types give no clock input.
constexpr TSymbolInfo RSFFFSymbol{
    .InputLabels = "/S 1S |C1 1R /R", .OutputLabels = FlipFlopOutputs, .ClockInput = 2};
constexpr TSymbolInfo JKFFSymbol{
    .InputLabels = "/S 1J |C1 1K /R", .OutputLabels = FlipFlopOutputs, .ClockInput = 2};
constexpr TSymbolInfo DFFZSymbol{.InputLabels = "1D C1", .OutputLabels = FlipFlopOutputs};
constexpr TSymbolInfo DFFFSymbol{
    .InputLabels = "/S 1D |C1 /R", .OutputLabels = FlipFlopOutputs, .ClockInput = 2};

} // namespace

void TBTEdgeFlipFlop::Reset() {
  // Edge types start set, and StoredQ records Q as 1, so Show writes nothing until Q changes.
  // PrevLevel is left as it was.
  Set();
  StoredQ = 1;
}

TBTRSFF::TBTRSFF() : TBTFlipFlop(RSFFInfo, RSFFSymbol) {}

// With S and R both HIGH the flip-flop ends cleared.
void TBTRSFF::Calculate() {
  const bool s = GetInputBool(0), r = GetInputBool(1);
  // With both inputs LOW neither call happens and the outputs keep their levels. While S or R is
  // HIGH, the outputs are rewritten in every step.
  if (s) Set();
  if (r) Clear();
}

// Only the plain RS flip-flop starts cleared; the other flip-flops start set.
void TBTRSFF::Reset() { Clear(); }

TBTRSFFZ::TBTRSFFZ() : TBTFlipFlop(RSFFZInfo, RSFFZSymbol) {}

// While C1 is HIGH; 1S wins over 1R.
void TBTRSFFZ::Calculate() {
  // While C1 is LOW the outputs are not written, so the latch holds.
  if (!GetInputBool(1)) return;
  if (GetInputBool(0))
    Set();
  else if (GetInputBool(2))
    Clear();
}

void TBTRSFFZ::Reset() { Set(); }

TBTDFFZ::TBTDFFZ() : TBTFlipFlop(DFFZInfo, DFFZSymbol) {}

void TBTDFFZ::Calculate() {
  if (!GetInputBool(1)) return;
  // While C1 is HIGH, Q follows 1D in every step, written before /Q.
  const bool d = GetInputBool(0);
  SetOutputBool(1, d);
  SetOutputBool(0, !d);
}

void TBTDFFZ::Reset() { Set(); }

TBTRSFFF::TBTRSFFF() : TBTEdgeFlipFlop(RSFFFInfo, RSFFFSymbol) {}

// The master follows 1S/1R in every step but the one in which C1 falls; then
// Q takes the master, so the data of the step before the edge.
void TBTRSFFF::Calculate() {
  // The inputs are read in symbol order: /S, 1S, |C1, 1R, /R.
  const bool notSet = GetInputBool(0), s = GetInputBool(1), c1 = GetInputBool(2), r = GetInputBool(3),
             notReset = GetInputBool(4);
  const TEdge edge = TakeEdge(PrevLevel, c1);
  // Forcing has priority over the clock: with /S and /R both LOW, q becomes 0 because /R is tested
  // first. The master is not updated while either input is LOW.
  uint8_t q = Forced(notSet, notReset);
  if (notSet && notReset) {
    if (edge == TEdge::Falling) {
      q = Master;
    } else {
      // With 1S and 1R both HIGH the master ends at 0, because 1R is applied last. In the step
      // where C1 falls, the master ignores that step's inputs.
      if (s) Master = 1;
      if (r) Master = 0;
    }
  }
  Show(q);
}

void TBTRSFFF::Reset() {
  TBTEdgeFlipFlop::Reset();
  // The master starts at 1, matching StoredQ, so a first falling edge with no 1S or 1R keeps Q at
  // 1.
  Master = 1;
}

TBTJKFF::TBTJKFF() : TBTEdgeFlipFlop(JKFFInfo, JKFFSymbol) {}

// J and K are taken at the rising edge and act at the following falling one.
void TBTJKFF::Calculate() {
  const bool notSet = GetInputBool(0), c1 = GetInputBool(2), notReset = GetInputBool(4);
  const TEdge edge = TakeEdge(PrevLevel, c1);
  uint8_t q = Forced(notSet, notReset);
  if (notSet && notReset) {
    if (edge == TEdge::Falling) {
      // Both latched HIGH toggles Q: a StoredQ of 1 gives 0. Exactly one HIGH makes q equal to J,
      // so J alone sets and K alone clears. Neither HIGH keeps the stored Q.
      if (LatchedJ && LatchedK)
        q = !StoredQ;
      else if (LatchedJ || LatchedK)
        q = LatchedJ;
    } else if (edge == TEdge::Rising) {
      // J and K are sampled only at the rising edge; their levels between edges are ignored.
      LatchedJ = GetInputBool(1);
      LatchedK = GetInputBool(3);
    }
  }
  Show(q);
}

void TBTJKFF::Reset() {
  TBTEdgeFlipFlop::Reset();
  // Cleared latches make a falling edge that comes before any rising edge leave Q unchanged.
  LatchedJ = LatchedK = 0;
}

TBTDFFF::TBTDFFF() : TBTEdgeFlipFlop(DFFFInfo, DFFFSymbol) {}

void TBTDFFF::Calculate() {
  const bool notSet = GetInputBool(0), c1 = GetInputBool(2), notReset = GetInputBool(3);
  const TEdge edge = TakeEdge(PrevLevel, c1);
  uint8_t q = Forced(notSet, notReset);
  // 1D is taken only at the falling edge. Between edges q is StoredQ, so Show writes nothing. This
  // type keeps the inherited Reset.
  if (notSet && notReset && edge == TEdge::Falling) q = GetInputBool(1);
  Show(q);
}

void RegisterFlipFlopClasses() {
  RegisterClass<TBTRSFF>();
  RegisterClass<TBTRSFFZ>();
  RegisterClass<TBTRSFFF>();
  RegisterClass<TBTJKFF>();
  RegisterClass<TBTDFFZ>();
  RegisterClass<TBTDFFF>();
}
