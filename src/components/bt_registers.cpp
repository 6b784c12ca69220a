// Rules of the registers, latches and shift registers, shared by every width.
#include "components/bt_registers.h"

#include "core/registry.h"

namespace {

// Help topics shared by every width: one for the registers and latches, one for both kinds of
// shift register.
constexpr int RegisterHelp = 25000;
constexpr int ShiftHelp = 26000;

// Registers and latches take the data width plus two inputs, /RST and CK; for example the 8-bit
// types have 10.
constexpr TTypeInfo Reg2Info{.ClassName = "TBTREG2",
                             .Prefix = "2REG",
                             .Caption = "2-bit Register",
                             .CaptionEn = "Register (2 bit)",
                             .Inputs = 4,
                             .Outputs = 2,
                             .HelpContext = RegisterHelp};
constexpr TTypeInfo Reg4Info{.ClassName = "TBTREG4",
                             .Prefix = "4REG",
                             .Caption = "4-bit Register",
                             .CaptionEn = "Register (4 bit)",
                             .Inputs = 6,
                             .Outputs = 4,
                             .HelpContext = RegisterHelp};
constexpr TTypeInfo Reg8Info{.ClassName = "TBTREG8",
                             .Prefix = "8REG",
                             .Caption = "8-bit Register",
                             .CaptionEn = "Register (8 bit)",
                             .Inputs = 10,
                             .Outputs = 8,
                             .HelpContext = RegisterHelp};
constexpr TTypeInfo Reg16Info{.ClassName = "TBTREG16",
                              .Prefix = "16REG",
                              .Caption = "16-bit Register",
                              .CaptionEn = "Register (16 bit)",
                              .Inputs = 18,
                              .Outputs = 16,
                              .HelpContext = RegisterHelp};
constexpr TTypeInfo Latch2Info{.ClassName = "TBTREG2_T",
                               .Prefix = "2LAT",
                               .Caption = "2-bit Latch",
                               .CaptionEn = "Latch (2-bit)",
                               .Inputs = 4,
                               .Outputs = 2,
                               .HelpContext = RegisterHelp};
constexpr TTypeInfo Latch4Info{.ClassName = "TBTREG4_T",
                               .Prefix = "4LAT",
                               .Caption = "4-bit Latch",
                               .CaptionEn = "Latch (4-bit)",
                               .Inputs = 6,
                               .Outputs = 4,
                               .HelpContext = RegisterHelp};
constexpr TTypeInfo Latch8Info{.ClassName = "TBTREG8_T",
                               .Prefix = "8LAT",
                               .Caption = "8-bit Latch",
                               .CaptionEn = "Latch (8-bit)",
                               .Inputs = 10,
                               .Outputs = 8,
                               .HelpContext = RegisterHelp};
constexpr TTypeInfo Latch16Info{.ClassName = "TBTREG16_T",
                                .Prefix = "16LAT",
                                .Caption = "16-bit Latch",
                                .CaptionEn = "Latch (16-bit)",
                                .Inputs = 18,
                                .Outputs = 16,
                                .HelpContext = RegisterHelp};
// Plain shift registers have 5 inputs at every width; the loadable ones add /LD and one data pin
// per bit, so 4 bits give 10.
constexpr TTypeInfo Shift4Info{.ClassName = "TBTSREG",
                               .Prefix = "SR-",
                               .Caption = "Schieberegister\r(4 bit)",
                               .CaptionEn = "Shift register\r(4 bit)",
                               .Inputs = 5,
                               .Outputs = 4,
                               .HelpContext = ShiftHelp};
constexpr TTypeInfo Shift8Info{.ClassName = "TBTSREG8",
                               .Prefix = "SR8-",
                               .Caption = "Schieberegister\r(8 bit)",
                               .CaptionEn = "Shift register\r(8 bit)",
                               .Inputs = 5,
                               .Outputs = 8,
                               .HelpContext = ShiftHelp};
constexpr TTypeInfo Shift16Info{.ClassName = "TBTSREG16",
                                .Prefix = "SR16-",
                                .Caption = "Schieberegister\r(16 bit)",
                                .CaptionEn = "Shift register\r(16 bit)",
                                .Inputs = 5,
                                .Outputs = 16,
                                .HelpContext = ShiftHelp};
constexpr TTypeInfo LoadShift4Info{.ClassName = "TBTSREGL",
                                   .Prefix = "SRL-",
                                   .Caption = "Schieberegister\r(4 bit, ladbar)",
                                   .CaptionEn = "Shift register\rwith load (4 bit)",
                                   .Inputs = 10,
                                   .Outputs = 4,
                                   .HelpContext = ShiftHelp};
constexpr TTypeInfo LoadShift8Info{.ClassName = "TBTSREGL8",
                                   .Prefix = "SRL8-",
                                   .Caption = "Schieberegister\r(8 bit, ladbar)",
                                   .CaptionEn = "Shift register\rwith load (8 bit)",
                                   .Inputs = 14,
                                   .Outputs = 8,
                                   .HelpContext = ShiftHelp};
constexpr TTypeInfo LoadShift16Info{.ClassName = "TBTSREGL16",
                                    .Prefix = "SRL16-",
                                    .Caption = "Schieberegister\r(16it, ladbar)",
                                    .CaptionEn = "Shift register\rwith load (16it)",
                                    .Inputs = 22,
                                    .Outputs = 16,
                                    .HelpContext = ShiftHelp};

// CK is input 1 in the register and latch labels and input 0 in the shift labels, which matches
// the ClockInput the register and shift symbols set.
constexpr const char* RegisterInputs = "/RST |CK D*";
constexpr const char* LatchInputs = "/RST CK D*";
constexpr const char* ShiftInputs = "|CK /RST L/R DL DR";
constexpr const char* LoadShiftInputs = "|CK /RST L/R DL DR /LD D*";
constexpr TSymbolInfo Reg2Symbol{
    .InputLabels = RegisterInputs, .OutputLabels = "Q*", .ClockInput = 1, .Text = "Regist.(2)"};
constexpr TSymbolInfo Reg4Symbol{
    .InputLabels = RegisterInputs, .OutputLabels = "Q*", .ClockInput = 1, .Text = "Register (4)"};
constexpr TSymbolInfo Reg8Symbol{
    .InputLabels = RegisterInputs, .OutputLabels = "Q*", .ClockInput = 1, .Text = "Register (8)"};
constexpr TSymbolInfo Reg16Symbol{
    .InputLabels = RegisterInputs, .OutputLabels = "Q*", .ClockInput = 1, .Text = "Register (16)"};
constexpr TSymbolInfo Latch2Symbol{.InputLabels = LatchInputs, .OutputLabels = "Q*", .Text = "Latch (2)"};
constexpr TSymbolInfo Latch4Symbol{.InputLabels = LatchInputs, .OutputLabels = "Q*", .Text = "Latch (4)"};
constexpr TSymbolInfo Latch8Symbol{.InputLabels = LatchInputs, .OutputLabels = "Q*", .Text = "Latch (8)"};
constexpr TSymbolInfo Latch16Symbol{.InputLabels = LatchInputs, .OutputLabels = "Q*", .Text = "Latch (16)"};
constexpr TSymbolInfo Shift4Symbol{
    .InputLabels = ShiftInputs, .OutputLabels = "Q*", .ClockInput = 0, .Text = "Shift (4)"};
constexpr TSymbolInfo Shift8Symbol{
    .InputLabels = ShiftInputs, .OutputLabels = "Q*", .ClockInput = 0, .Text = "Shift (8)"};
constexpr TSymbolInfo Shift16Symbol{
    .InputLabels = ShiftInputs, .OutputLabels = "Q*", .ClockInput = 0, .Text = "Shift (16)"};
constexpr TSymbolInfo LoadShift4Symbol{
    .InputLabels = LoadShiftInputs, .OutputLabels = "Q*", .ClockInput = 0, .Text = "Shift (4)"};
constexpr TSymbolInfo LoadShift8Symbol{
    .InputLabels = LoadShiftInputs, .OutputLabels = "Q*", .ClockInput = 0, .Text = "Shift (8)"};
constexpr TSymbolInfo LoadShift16Symbol{
    .InputLabels = LoadShiftInputs, .OutputLabels = "Q*", .ClockInput = 0, .Text = "Shift (16)"};

} // namespace

// /RST clears the outputs but not the captured word.
void TBTRegister::Calculate() {
  const bool notReset = GetInputBool(0);
  // The edge is taken before /RST is looked at, so the clock level is tracked in every step; a
  // rising edge while /RST is LOW is used up without capturing.
  const TEdge edge = TakeEdge(PrevLevel, GetInputBool(1));
  // word starts as what is shown, so a step with no edge and /RST HIGH writes nothing.
  int32_t word = Shown;
  // A rising edge only captures D into Captured, leaving the outputs alone; the captured word
  // appears on the next falling edge. For example, D = 5 captured on the rise shows on the fall.
  if (!notReset)
    word = 0;
  else if (edge == TEdge::Rising)
    Captured = int32_t(InputWord(2, bits_));
  else if (edge == TEdge::Falling)
    word = Captured;
  // Output k carries bit bits_ - 1 - k, so D0 ends up on the last output; in a 4-bit register word
  // 5 (0101) drives outputs 1 and 3 HIGH and outputs 0 and 2 LOW.
  WriteOutputsOnChange(*this, Shown, word);
}

void TBTRegister::Reset() {
  ClearOutputs();
  // Shown at 0 matches the cleared outputs, so a later step whose word is 0 writes nothing.
  Shown = Captured = 0;
}

void TBTLatch::Calculate() {
  int32_t word = Shown;
  // /RST LOW wins over CK; while CK is HIGH the outputs follow D in every step, and while CK is
  // LOW they hold the word shown.
  if (!GetInputBool(0))
    word = 0;
  else if (GetInputBool(1))
    word = int32_t(InputWord(2, bits_));
  WriteOutputsOnChange(*this, Shown, word);
}

void TBTLatch::Reset() {
  ClearOutputs();
  // Shown at 0 matches the cleared outputs, as in the register.
  Shown = 0;
}

// The bit shifted in is DL or DR of the step before the clock fell; /LD at 0
// shows the parallel word sampled last, even over /RST at 0.
void TBTShiftRegister::Calculate() {
  const bool notReset = GetInputBool(1), left = GetInputBool(2), dl = GetInputBool(3), dr = GetInputBool(4);
  // Types without load treat /LD as HIGH all the time and never read input 5.
  const bool notLoad = !loadable_ || GetInputBool(5);
  // Only a falling edge shifts, but TakeEdge still runs in every step so the previous clock level
  // stays current.
  const bool falling = TakeEdge(PrevLevel, GetInputBool(0)) == TEdge::Falling;
  int32_t word = Word;
  if (!notReset) {
    word = 0;
  } else if (!falling) {
    // Sampling happens only in steps without a falling edge and with /RST HIGH, so while /RST is
    // LOW the samples and Parallel keep their earlier values.
    SampledDL = dl;
    SampledDR = dr;
    if (loadable_) Parallel = int32_t(InputWord(6, bits_));
  } else if (left) {
    // Left shift moves every bit up one place, drops the top bit through the mask and puts the
    // sampled DL into bit 0: with 4 bits, 1011 and DL 0 give 0110.
    word = ((Word << 1) & ((1 << bits_) - 1)) | SampledDL;
  } else {
    // Right shift moves every bit down one place and puts the sampled DR into the top bit: with 4
    // bits, 1011 and DR 1 give 1101.
    word = (Word >> 1) | (SampledDR ? 1 << (bits_ - 1) : 0);
  }
  // Applied after both the shift and /RST, so /LD LOW overrides either of them.
  if (!notLoad) word = Parallel;
  WriteOutputsOnChange(*this, Word, word);
}

void TBTShiftRegister::Reset() {
  ClearOutputs();
  SampledDL = SampledDR = 0;
  // Word at 0 matches the cleared outputs, so a later step whose word is 0 writes nothing.
  Word = Parallel = 0;
}

TBTREG2::TBTREG2() : TBTRegister(Reg2Info, Reg2Symbol, 2) {}
TBTREG4::TBTREG4() : TBTRegister(Reg4Info, Reg4Symbol, 4) {}
TBTREG8::TBTREG8() : TBTRegister(Reg8Info, Reg8Symbol, 8) {}
TBTREG16::TBTREG16() : TBTRegister(Reg16Info, Reg16Symbol, 16) {}
TBTREG2_T::TBTREG2_T() : TBTLatch(Latch2Info, Latch2Symbol, 2) {}
TBTREG4_T::TBTREG4_T() : TBTLatch(Latch4Info, Latch4Symbol, 4) {}
TBTREG8_T::TBTREG8_T() : TBTLatch(Latch8Info, Latch8Symbol, 8) {}
TBTREG16_T::TBTREG16_T() : TBTLatch(Latch16Info, Latch16Symbol, 16) {}
// The last argument says whether the type has /LD and the parallel data pins; it sets loadable_,
// which Calculate checks.
TBTSREG::TBTSREG() : TBTShiftRegister(Shift4Info, Shift4Symbol, 4, false) {}
TBTSREG8::TBTSREG8() : TBTShiftRegister(Shift8Info, Shift8Symbol, 8, false) {}
TBTSREG16::TBTSREG16() : TBTShiftRegister(Shift16Info, Shift16Symbol, 16, false) {}
TBTSREGL::TBTSREGL() : TBTShiftRegister(LoadShift4Info, LoadShift4Symbol, 4, true) {}
TBTSREGL8::TBTSREGL8() : TBTShiftRegister(LoadShift8Info, LoadShift8Symbol, 8, true) {}
TBTSREGL16::TBTSREGL16() : TBTShiftRegister(LoadShift16Info, LoadShift16Symbol, 16, true) {}

void RegisterRegisterClasses() {
  RegisterClass<TBTREG2>();
  RegisterClass<TBTREG4>();
  RegisterClass<TBTREG8>();
  RegisterClass<TBTREG16>();
  RegisterClass<TBTREG2_T>();
  RegisterClass<TBTREG4_T>();
  RegisterClass<TBTREG8_T>();
  RegisterClass<TBTREG16_T>();
  RegisterClass<TBTSREG>();
  RegisterClass<TBTSREG8>();
  RegisterClass<TBTSREG16>();
  RegisterClass<TBTSREGL>();
  RegisterClass<TBTSREGL8>();
  RegisterClass<TBTSREGL16>();
}
