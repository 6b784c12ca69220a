// The adders and comparators: their rules, pin labels and record checks.
#include "components/bt_arith.h"

#include "components/bt_pattern.h"
#include "core/registry.h"
#include "core/sprachen.h"
#include "platform/stream.h"

namespace {

// Drives every output LOW; both families use this as their reset state.
void AllLow(TIOBauteil& c) {
  for (int k = 0; k < c.OutputCount; ++k)
    c.SetOutputBool(k, false);
}

// Two 2-bit words and a carry in make 5 inputs, and the carry out plus 2 sum bits make 3 outputs;
// the wider adders follow the same 2n + 1 and n + 1 rule.
constexpr TTypeInfo Add2Info{.ClassName = "TBTADD2",
                             .Prefix = "2ADD",
                             .Caption = "2-bit-Volladdierer",
                             .CaptionEn = "Full adder (2 bit)",
                             .Inputs = 5,
                             .Outputs = 3,
                             .HelpContext = 18375};

constexpr TTypeInfo Add4Info{.ClassName = "TBTADD4",
                             .Prefix = "4ADD",
                             .Caption = "4-bit-Volladdierer",
                             .CaptionEn = "Full adder (4 bit)",
                             .Inputs = 9,
                             .Outputs = 5,
                             .HelpContext = 18375};

constexpr TTypeInfo Add8Info{.ClassName = "TBTADD8",
                             .Prefix = "8ADD",
                             .Caption = "8-bit-Volladdierer",
                             .CaptionEn = "Full adder (8 bit)",
                             .Inputs = 17,
                             .Outputs = 9,
                             .HelpContext = 18375};

// Two 4-bit words plus the three cascade inputs give 11 inputs; the 8-bit comparator reaches 19
// the same way.
constexpr TTypeInfo Vgl4Info{.ClassName = "TBTVGL4",
                             .Prefix = "VGL",
                             .PrefixEn = "CMP",
                             .Caption = "4-bit Vergleicher",
                             .CaptionEn = "Comparator (4 bit)",
                             .Inputs = 11,
                             .Outputs = 3,
                             .HelpContext = 18380};

constexpr TTypeInfo Vgl8Info{.ClassName = "TBTVGL8",
                             .Prefix = "VGL",
                             .PrefixEn = "CMP",
                             .Caption = "8-bit Vergleicher",
                             .CaptionEn = "Comparator (8 bit)",
                             .Inputs = 19,
                             .Outputs = 3,
                             .HelpContext = 18380};

// Pins of the comparators' cascade inputs and outputs.
enum : int { InLess, InGreater, InEqual };
// Output order, matching the names SetOutputNames gives; the input enum counts from the first pin
// after both words.
enum : int { OutEqual, OutGreater, OutLess };

} // namespace

TBTAdder::TBTAdder(const TTypeInfo& info, const char* symbol, const char* symbolEn)
    : TBTTyped(info, symbol, symbolEn) {
  ApplyTypeInfo(*this, info);
}

void TBTAdder::Calculate() {
  const int n = OutputCount - 1;
  // A comes from pins 0 to n-1, B from n to 2n-1 and the carry in from pin 2n, so the sum needs at
  // most n + 1 bits (511 for n = 8).
  const uint32_t sum = InputWord(*this, 0, n) + InputWord(*this, n, n) + GetInputBool(2 * n);
  // Output 0 gets the top bit, which is the carry, and output n gets bit 0. For n = 2, A = 3, B =
  // 2, C0 = 1: sum 6 = 110b gives C2 = 1, S1 = 1, S0 = 0.
  for (int k = 0; k <= n; ++k)
    SetOutputBool(k, (sum >> (n - k)) & 1u);
}

void TBTAdder::Reset() { AllLow(*this); }

void TBTAdder::SetInputNames() {
  // Any input beyond 2n is the single carry in; with 5 inputs n is 2 and pin 4 becomes C0.
  const int n = (InputCount - 1) / 2;
  NumberPins(Inputs, 0, n, "A");
  NumberPins(Inputs, n, n, "B");
  if (InputCount > 2 * n) Inputs[2 * n].Name = QStringLiteral("C0");
}

void TBTAdder::SetOutputNames() {
  const int n = OutputCount - 1;
  // Named in the order Calculate writes them: C<n> first, then S<n-1> down to S0.
  for (int k = 0; k < OutputCount; ++k)
    Outputs[k].Name = k == 0 ? QStringLiteral("C%1").arg(n) : QStringLiteral("S%1").arg(n - k);
}

TBTComparator::TBTComparator(const TTypeInfo& info, const char* symbol, const char* symbolEn)
    : TBTTyped(info, symbol, symbolEn) {
  ApplyTypeInfo(*this, info);
}

void TBTComparator::Calculate() {
  // The last three inputs are the cascade pins, so 11 inputs give n = 4.
  const int n = (InputCount - 3) / 2;
  const uint32_t a = InputWord(*this, 0, n), b = InputWord(*this, n, n);
  const bool less = GetInputBool(2 * n + InLess), greater = GetInputBool(2 * n + InGreater),
             equal = GetInputBool(2 * n + InEqual);
  // Equal words: "A=B" in wins, then "A>B" over "A<B"; with none set they count as equal.
  const bool same = a == b;
  // The cascade only counts when the words are equal; unequal words decide A>B and A<B alone and
  // keep A=B LOW. Example: equal words with A<B and A>B in HIGH and A=B in LOW give only A>B out.
  SetOutputBool(OutEqual, same && (equal || (!less && !greater)));
  SetOutputBool(OutGreater, same ? greater && !equal : a > b);
  SetOutputBool(OutLess, same ? less && !equal && !greater : a < b);
}

void TBTComparator::Reset() { AllLow(*this); }

void TBTComparator::SetInputNames() {
  const int n = (InputCount - 3) / 2;
  // No name is set unless each word has at least one bit.
  if (n <= 0) return;
  NumberPins(Inputs, 0, n, "A");
  NumberPins(Inputs, n, n, "B");
  Inputs[2 * n + InLess].Name = QStringLiteral("A<B");
  Inputs[2 * n + InGreater].Name = QStringLiteral("A>B");
  Inputs[2 * n + InEqual].Name = QStringLiteral("A=B");
}

void TBTComparator::SetOutputNames() {
  static const char* const names[3] = {"A=B", "A>B", "A<B"};
  // The bound of 3 keeps the loop inside names if a type has more outputs.
  for (int k = 0; k < OutputCount && k < 3; ++k)
    Outputs[k].Name = QLatin1String(names[k]);
}

TBTADD2::TBTADD2() : TBTAdder(Add2Info, "Addierer (2)", "Full Adder") {}
TBTADD4::TBTADD4() : TBTAdder(Add4Info, "Addierer (4)", "Full adder (4)") {}
TBTADD8::TBTADD8() : TBTAdder(Add8Info, "Addierer (8)", "Full Adder (8)") {}
TBTVGL4::TBTVGL4() : TBTComparator(Vgl4Info, "Vergleicher (4)", "Comparator (4)") {}
TBTVGL8::TBTVGL8() : TBTComparator(Vgl8Info, "Vergleicher (8)", "Comparator (8)") {}

void RegisterArithClasses() {
  RegisterClass<TBTADD2>();
  RegisterClass<TBTADD4>();
  RegisterClass<TBTADD8>();
  RegisterClass<TBTVGL4>();
  RegisterClass<TBTVGL8>();
}
