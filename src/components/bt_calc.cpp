// Arithmetic on analog values, written in every step, and the conversions
// between an analog value and a binary code.
#include "components/bt_calc.h"

#include "components/dialogs_analog.h"
#include "components/dialogs_shared.h"
#include "core/registry.h"
#include "core/sprachen.h"
#include "platform/stream.h"

#include <algorithm>
#include <cmath>

namespace {

// Bounds on the input count of the arithmetic blocks; the converters use the same range for their
// bit count.
constexpr int MinInputs = 2;
constexpr int MaxInputs = 16;

// Each arithmetic block starts with two inputs and one output; its dialog may change the input
// count.
constexpr TTypeInfo AddInfo{.ClassName = "TBTAdd",
                            .Prefix = "ADD",
                            .Caption = "Addierer",
                            .CaptionEn = "Addition",
                            .Inputs = 2,
                            .Outputs = 1,
                            .HelpContext = 18465,
                            .HasDialog = true};
constexpr TTypeInfo SubInfo{.ClassName = "TBTSub",
                            .Prefix = "SUB",
                            .Caption = "Subtrahierer",
                            .CaptionEn = "Subtraction",
                            .Inputs = 2,
                            .Outputs = 1,
                            .HelpContext = 18470,
                            .HasDialog = true};
constexpr TTypeInfo MulInfo{.ClassName = "TBTMul",
                            .Prefix = "MUL",
                            .Caption = "Multiplizierer",
                            .CaptionEn = "Multiplication",
                            .Inputs = 2,
                            .Outputs = 1,
                            .HelpContext = 18475,
                            .HasDialog = true};
constexpr TTypeInfo DivInfo{.ClassName = "TBTDiv",
                            .Prefix = "DIV",
                            .Caption = "Dividierer",
                            .CaptionEn = "Division",
                            .Inputs = 2,
                            .Outputs = 1,
                            .HelpContext = 18480,
                            .HasDialog = true};
// Eight code bits by default: the A/D converter puts its code on its outputs, the D/A converter
// reads it from its inputs.
constexpr TTypeInfo ADCInfo{.ClassName = "TBTADC",
                            .Prefix = "ADC",
                            .Caption = "A/D-Wandler",
                            .CaptionEn = "A/D-converter",
                            .Inputs = 1,
                            .Outputs = 8,
                            .HelpContext = 18395,
                            .HasDialog = true};
constexpr TTypeInfo DACInfo{.ClassName = "TBTDAC",
                            .Prefix = "DAC",
                            .Caption = "D/A-Wandler",
                            .CaptionEn = "D/A-converter",
                            .Inputs = 8,
                            .Outputs = 1,
                            .HelpContext = 18400,
                            .HasDialog = true};

// One symbol serves all four arithmetic blocks; each draws its own sign on top of it in Paint.
constexpr TSymbolInfo ArithmeticSymbol{.InputLabels = "E*", .OutputLabels = "A"};
constexpr TSymbolInfo ADCSymbol{.InputLabels = "E", .OutputLabels = "D*", .Text = "A/D"};
constexpr TSymbolInfo DACSymbol{.InputLabels = "D*", .OutputLabels = "A", .Text = "D/A"};

} // namespace

TBTArithmetic::TBTArithmetic(const TTypeInfo& info, const char* sign)
    : TBTLabelled(info, ArithmeticSymbol), sign_(sign) {}

void TBTArithmetic::Paint(TCanvas& canvas) {
  TBTLabelled::Paint(canvas);
  PaintGlyph(*this, canvas, 60, -8, -34, sign_);
}

void TBTArithmetic::Reset() { SetOutputValue(0, 0.0L); }

void TBTArithmetic::EditProperties() {
  // The pin count changes only when the dialog is accepted; the dialog starts from the present
  // count.
  int count = InputCount;
  if (EditInputCount(count)) SetInputCount(count);
}

void TBTArithmetic::CheckRecord(int inputs, int outputs, int64_t recordAt) const {
  // Arithmetic records are accepted with 2 to 16 inputs and one output.
  CheckPinCounts(*this, inputs, outputs, MinInputs, MaxInputs, 1, recordAt);
}

TBTAdd::TBTAdd() : TBTArithmetic(AddInfo, "+") {}

void TBTAdd::Calculate() {
  Extended a = 0.0L;
  for (int i = 0; i < InputCount; ++i)
    a += GetInputValue(i);
  SetOutputValue(0, a);
}

TBTSub::TBTSub() : TBTArithmetic(SubInfo, "-") {}

void TBTSub::Calculate() {
  Extended a = GetInputValue(0);
  // E0 less every other input: 10, 3 and 2 give 5.
  for (int i = 1; i < InputCount; ++i)
    a -= GetInputValue(i);
  SetOutputValue(0, a);
}

TBTMul::TBTMul() : TBTArithmetic(MulInfo, "*") {}

void TBTMul::Calculate() {
  Extended a = 1.0L;
  for (int i = 0; i < InputCount; ++i)
    a *= GetInputValue(i);
  SetOutputValue(0, a);
}

TBTDiv::TBTDiv() : TBTArithmetic(DivInfo, "/") {}

void TBTDiv::Calculate() {
  Extended a = GetInputValue(0);
  for (int i = 1; i < InputCount; ++i) {
    const Extended divisor = GetInputValue(i);
    // A zero divisor anywhere drives 1e12 whatever the signs, and the later divisors are not read:
    // 6, 3, 0 gives 1e12. A divisor that is no number is not equal to 0 and passes through.
    if (divisor == 0.0L) {
      SetOutputValue(0, 1e12L);
      return;
    }
    a /= divisor;
  }
  SetOutputValue(0, a);
}

// Bounds that are no numbers, infinite or too far apart for one step (only a
// damaged file holds them) leave the converter driving 0, as Max <= Min does.
void TBTConverter::Reset() {
  // One code step is the range over the largest code: Min 0, Max 10 on 8 bits gives 10 / 255. Both
  // converters' Calculate read step_ and valid_ as last set here.
  step_ = (Max - Min) / ((1 << Bits()) - 1);
  valid_ = Max > Min && std::isfinite(step_) && std::isfinite(Min);
  if (!valid_) step_ = 0.0L;
}

// The bits are the A/D converter's outputs and the D/A converter's inputs.
void TBTConverter::SetBits(int bits) {
  if (adc_)
    SetOutputCount(bits);
  else
    SetInputCount(bits);
}

void TBTConverter::EditProperties() {
  int bits = Bits();
  // The dialog gets Min and Max themselves; the pins are rebuilt only when the bit count changed.
  if (!EditConverter(bits, Min, Max)) return;
  if (bits != Bits()) SetBits(bits);
}

QString TBTConverter::GetInfoText() const {
  // Three lines split by carriage returns: the base text, the range, and the code range in four
  // upper-case hex digits, 00FFh for 8 bits.
  return TBTLabelled::GetInfoText() + QLatin1Char('\r') + FloatToStrPoint(Min) + QStringLiteral(" ... ") +
         FloatToStrPoint(Max) +
         QStringLiteral("\r0000h ... %1h")
             .arg(QString::number((1 << Bits()) - 1, 16).toUpper(), 4, QLatin1Char('0'));
}

void TBTConverter::SaveToStream(TWriter& writer) {
  TBTLabelled::SaveToStream(writer);
  // Min then Max after the base record; LoadFromStream reads them in this order and does not check
  // them, while Reset refuses bounds that cannot work.
  writer.WriteRawExtended(Min);
  writer.WriteRawExtended(Max);
}

void TBTConverter::CheckRecord(int inputs, int outputs, int64_t recordAt) const {
  // The A/D converter takes exactly one input; its expected output count is the record's own count
  // clamped to 2..16, so only a count outside that range differs.
  if (adc_)
    CheckPinCounts(*this, inputs, outputs, 1, 1, std::clamp(outputs, MinInputs, MaxInputs), recordAt);
  else
    CheckPinCounts(*this, inputs, outputs, MinInputs, MaxInputs, 1, recordAt);
}

void TBTConverter::LoadFromStream(TReader& reader, int fileVersion) {
  TBTLabelled::LoadFromStream(reader, fileVersion);
  Min = reader.ReadRawExtended();
  Max = reader.ReadRawExtended();
}

TBTADC::TBTADC() : TBTConverter(ADCInfo, ADCSymbol, true) {}

// Limited to the range first, so the code fits the bits; an input that is no
// number reads as Min.
void TBTADC::Calculate() {
  Extended x = GetInputValue(0);
  if (!(x > Min)) x = Min;
  if (x > Max) x = Max;
  // Min 0, Max 10 on 8 bits: an input of 2 gives 2 / (10 / 255) = 51, and an input of 10 or more
  // gives 255. With 16 bits the largest code still fits uint16_t.
  const uint16_t code = valid_ ? uint16_t(Round((x - Min) / step_)) : 0;
  const int n = OutputCount;
  // Bit i goes to output n-1-i, so output 0 carries the most significant bit.
  for (int i = 0; i < n; ++i)
    SetOutputBool(n - 1 - i, (code >> i) & 1u);
}

TBTDAC::TBTDAC() : TBTConverter(DACInfo, DACSymbol, false) {}

// Word times step plus Min: all 8 inputs HIGH with Min 0, Max 10 give 255 * 10 / 255 = 10; invalid
// bounds give 0.
void TBTDAC::Calculate() { SetOutputValue(0, valid_ ? InputWord(*this, 0, InputCount) * step_ + Min : 0.0L); }

void RegisterCalcClasses() {
  RegisterClass<TBTAdd>();
  RegisterClass<TBTSub>();
  RegisterClass<TBTMul>();
  RegisterClass<TBTDiv>();
  RegisterClass<TBTADC>();
  RegisterClass<TBTDAC>();
}
