// Feeds arbitrary text to the formula evaluator and to the dialog's check.
// Every text gives a value text or "#", in bounded time and memory; where the
// text is a formula of the plain grammar, the token path gives bit for bit
// what the text rewriting gives on the substituted text.
#include "components/formula.h"

#include <QString>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

// Input values where the 15-digit cut is hardest, and ordinary ones.
constexpr double Values[] = {0.0,     -0.0,         1.0,    -2.5,     12345678901234.5, 1234567890123455.0,
                             0.1,     -1.0 / 3.0,   1e-7,   1e36,     DBL_MAX,          -DBL_MAX,
                             DBL_MIN, DBL_TRUE_MIN, 1e-310, HUGE_VAL, -HUGE_VAL,        NAN,
                             3.0,     -7.0,         1e22,   1e23,     999999999999999.5};

void CompareTokenPath(std::string_view text) {
  const int inputs = 1 + int(text.size() % 16);
  double values[16];
  for (int i = 0; i < 16; ++i)
    values[i] =
        Values[(text.size() * 7 + size_t(i) * 5 + (text.empty() ? 0 : uint8_t(text[0]))) % std::size(Values)];
  const std::span<const double> used(values, size_t(inputs));
  const std::vector<TFormulaPiece> pieces = CutFormula(text);
  TFormulaTokens tokens;
  if (!tokens.Compile(pieces, inputs)) return;
  std::string substituted;
  SubstituteFormula(pieces, used, substituted);
  double byText = 0.0, byTokens = 0.0;
  const bool textOk = EvaluateFormula(substituted, byText);
  tokens.TakeValues(used);
  const bool tokensOk = tokens.Evaluate(byTokens);
  if (textOk != tokensOk || (textOk && std::bit_cast<uint64_t>(byText) != std::bit_cast<uint64_t>(byTokens)))
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string result = FormelBerechnen(text);
  if (result != FormulaError && result.size() != 23) std::abort();
  (void)CheckFormula(QString::fromUtf8(text.data(), qsizetype(text.size())), int(size % 17));
  CompareTokenPath(text);
  return 0;
}
