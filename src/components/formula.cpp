// The rewriting evaluator and the syntax check of the formula dialog.
#include "components/formula.h"

#include "core/sprachen.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cfloat>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <locale.h>
#include <optional>

namespace {

// Bounds that keep hostile texts from exhausting the stack, the heap or time.
constexpr int MaxDepth = 100;             // nested operands and groups
constexpr size_t MaxTextLength = 1 << 16; // a working text while rewriting
constexpr int64_t MaxWork = 4'000'000;    // characters scanned per formula
constexpr double MaxFactors = 1024;       // multiplications for a negative base
constexpr int MaxFormulaInputs = 16;      // a variable's index beyond this is text

struct TEvalContext {
  int depth = 0;
  int64_t work = MaxWork;
  // Charges one pass over `text`; false when the formula is out of bounds.
  bool Spend(std::string_view text) {
    work -= int64_t(text.size()) + 1;
    return work >= 0 && text.size() <= MaxTextLength;
  }
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A number as scanned: its length (0 when there is none) and, when it has at
// most 15 significant digits and a small decimal exponent, its exact value.
struct TScan {
  size_t length = 0;
  bool exact = false;
  double value = 0.0;
};

constexpr double PowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                  1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Optional sign, digits with an optional fraction, then "E" with optional sign
// and digits. A mantissa below 2^53 scaled by an exact power of ten is
// rounded once, so such numbers need no general reader.
TScan ScanNumber(std::string_view text, size_t i) {
  const size_t start = i;
  TScan scan;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int digits = 0, significant = 0, scale = 0;
  uint64_t mantissa = 0;
  auto takeDigits = [&](bool fraction) {
    for (; i < text.size() && IsDigit(text[i]); ++i, ++digits) {
      if (mantissa == 0 && text[i] == '0') {
        scale -= fraction;
        continue;
      }
      if (++significant <= 15) {
        mantissa = mantissa * 10 + uint64_t(text[i] - '0');
        scale -= fraction;
      } else {
        scale += !fraction;
      }
    }
  };
  takeDigits(false);
  if (i < text.size() && text[i] == '.') {
    ++i;
    takeDigits(true);
  }
  if (digits == 0) return scan;
  int exponent = 0;
  if (i < text.size() && text[i] == 'E') {
    size_t j = i + 1;
    bool minus = false;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) minus = text[j++] == '-';
    if (j < text.size() && IsDigit(text[j])) {
      for (; j < text.size() && IsDigit(text[j]); ++j)
        exponent = std::min(exponent * 10 + (text[j] - '0'), 100000);
      i = j;
      if (minus) exponent = -exponent;
    }
  }
  scan.length = i - start;
  const int power = exponent + scale;
  if (significant <= 15 && power >= -22 && power <= 22) {
    const double m = double(mantissa);
    scan.value = power >= 0 ? m * PowersOfTen[power] : m / PowersOfTen[-power];
    if (negative) scan.value = -scan.value;
    scan.exact = true;
  }
  return scan;
}

// The value of a scanned number that the exact path didn't take; the C reader
// is only asked about values out of the double range, which from_chars leaves unset.
double NumberValue(std::string_view number) {
  std::string_view digits = number;
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  double value = 0.0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (ec == std::errc()) return value;
  static const locale_t c = newlocale(LC_NUMERIC_MASK, "C", locale_t(nullptr));
  const std::string copy(number);
  return strtod_l(copy.c_str(), nullptr, c);
}

// The value that a value text of `value` reads back as: 15 significant digits.
double Cut(double value) {
  char buffer[64];
  const auto [end, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14);
  double cut = value;
  std::from_chars(buffer, end, cut);
  return cut;
}

// The number `text` begins with (blanks first skipped), as its value text
// reads back; 0 when it doesn't begin like a number. `whole` tells whether
// the number is all of the text.
double LeadingNumber(std::string_view text, bool& whole) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ')
    ++i;
  const TScan scan = ScanNumber(text, i);
  whole = scan.length > 0 && i + scan.length == text.size();
  if (scan.length == 0) return 0.0;
  // An exact value of at most 15 digits in the normal range reads back unchanged.
  if (scan.exact && (scan.value == 0.0 || std::fabs(scan.value) >= 2.3e-308)) return scan.value;
  return Cut(NumberValue(text.substr(i, scan.length)));
}

// What the value text of a finite m >= 0 reads back as. Where the text's 15
// digits times a power of ten are exact operands (about 1e-7 to 1e36), the
// digits come from the exact product or quotient of m and the power (the
// rounding error of each is exact through fma), rounded half to even as the
// text is, and one rounded operation gives the value the reader gives.
// Elsewhere the text is written and read.
[[gnu::noinline]] double ReadBackThroughText(double m) {
  std::string text;
  AppendFormulaValueText(text, m);
  bool whole = false;
  return LeadingNumber(text, whole);
}

// The fast range of the read-back below, 1e-7 <= m < 1e36, in binary exponents.
constexpr int FirstBinary = -24, LastBinary = 119;
struct TScale {
  int E;        // the first guess of the decimal scale
  double Power; // 10^|E|
};
// floor(binary * log10(2)) in integers, exact over the whole exponent range,
// taken from a table so that the read-back does not wait for the arithmetic.
constexpr auto Scales = [] {
  std::array<TScale, LastBinary - FirstBinary + 1> scales{};
  for (int binary = FirstBinary; binary <= LastBinary; ++binary) {
    const int e = ((binary * 78913) >> 18) - 14;
    scales[size_t(binary - FirstBinary)] = {e, PowersOfTen[e <= 0 ? -e : e]};
  }
  return scales;
}();

// Inline: the replay of a formula runs it once per operation.
[[gnu::always_inline]] inline double ReadBackMagnitude(double m) {
  if (m == 0.0) return 0.0;
  if (!(m >= 1e-7 && m < 1e36)) return ReadBackThroughText(m);
  // m is normal here: 2^binary <= m < 2^(binary+1).
  const int binary = int(std::bit_cast<uint64_t>(m) >> 52) - 1023;
  const TScale& scale = Scales[size_t(binary - FirstBinary)];
  int e = scale.E;
  double power = scale.Power;
  for (;;) {
    // x = m / 10^e is hi plus a rest below half a unit in the last place of hi.
    // Only the rest's sign counts, and only where hi lies on a range edge or
    // halfway between two whole numbers: it is worked out there alone.
    const bool scaleUp = e <= 0;
    const double hi = scaleUp ? m * power : m / power;
    const auto rest = [&] { return scaleUp ? std::fma(m, power, -hi) : std::fma(-hi, power, m); };
    // Inside the range one comparison each way; the edges are rare.
    if (!(hi > 1e14 && hi < 1e15)) [[unlikely]] {
      const int by = hi < 1e14 || (hi == 1e14 && rest() < 0.0)    ? -1
                     : hi > 1e15 || (hi == 1e15 && rest() >= 0.0) ? 1
                                                                  : 0;
      if (by != 0) {
        e += by;
        power = PowersOfTen[e <= 0 ? -e : e];
        continue;
      }
    }
    // hi has at most 3 bits of fraction, so only a hi halfway between two
    // whole numbers can be carried across by the rest. Adding and taking
    // away 2^52 rounds hi (below 2^52) as rint does, in fewer instructions.
    double q = (hi + 0x1p52) - 0x1p52;
    const double fraction = hi - q;
    if (std::fabs(fraction) == 0.5) [[unlikely]] {
      if (fraction > 0.0 ? rest() > 0.0 : rest() < 0.0) q += fraction + fraction;
    }
    return scaleUp ? q / power : q * power;
  }
}

// What the value text of a finite value reads back as, with its sign.
[[gnu::always_inline]] inline double ReadBack(double value) {
  const double back = ReadBackMagnitude(std::fabs(value));
  return value < 0.0 ? -back : back;
}

bool Balanced(std::string_view text) {
  int depth = 0;
  for (char c : text) {
    if (c == '(')
      ++depth;
    else if (c == ')' && --depth < 0)
      return false;
  }
  return depth == 0;
}

// The operand and argument scanners as views into the scanned text; an empty
// optional where the public functions give "#".
using TRange = std::optional<std::string_view>;

TRange Argument(std::string_view prefix, std::string_view text) {
  const size_t at = text.find(prefix);
  if (at == std::string_view::npos) return std::nullopt;
  const size_t start = at + prefix.size();
  int depth = 1;
  for (size_t i = start; i < text.size(); ++i) {
    if (text[i] == '(')
      ++depth;
    else if (text[i] == ')' && --depth == 0)
      return text.substr(start, i - start);
  }
  return std::nullopt;
}

TRange LeftOf(char op, std::string_view text) {
  const size_t k = text.find(op);
  if (k == std::string_view::npos) return std::nullopt;
  int depth = 0;
  for (size_t i = k; i-- > 0;) {
    const char c = text[i];
    if (c == ')') {
      ++depth;
    } else if (c == '(') {
      if (--depth < 0) return text.substr(i + 1, k - i - 1);
    } else if (depth == 0 && (c == '*' || c == '/')) {
      return text.substr(i + 1, k - i - 1);
    } else if (depth == 0 && (c == '+' || c == '-')) {
      if (i == 0) return op == '+' || op == '-' ? text.substr(0, k) : text.substr(1, k - 1);
      if (text[i - 1] != 'E') return text.substr(i + 1, k - i - 1);
    }
  }
  if (depth != 0) return std::nullopt;
  return text.substr(0, k);
}

// A sign right after a "^" inside the operand is the sign of that power's
// exponent, not an operator: 2^3^-1 is 2^(3^-1).
TRange RightOf(char op, std::string_view text) {
  const size_t k = text.find(op);
  if (k == std::string_view::npos) return std::nullopt;
  const size_t start = k + 1;
  int depth = 0;
  for (size_t i = start; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '(') {
      ++depth;
    } else if (c == ')') {
      if (--depth < 0) return text.substr(start, i - start);
    } else if (depth == 0 && (c == '*' || c == '/')) {
      return text.substr(start, i - start);
    } else if (depth == 0 && (c == '+' || c == '-') && i != start && text[i - 1] != 'E' &&
               text[i - 1] != '^') {
      return text.substr(start, i - start);
    }
  }
  if (depth != 0) return std::nullopt;
  return text.substr(start);
}

std::string Text(const TRange& range) { return range ? std::string(*range) : std::string(FormulaError); }

// Where `left` `op` `right` first stands in `f`; npos when nowhere.
size_t FindOperation(std::string_view f, std::string_view left, char op, std::string_view right) {
  const size_t length = left.size() + 1 + right.size();
  for (size_t at = f.find(left); at != std::string_view::npos && at + length <= f.size();
       at = f.find(left, at + 1))
    if (f[at + left.size()] == op && f.substr(at + left.size() + 1, right.size()) == right) return at;
  return std::string_view::npos;
}

// Writes the exponent signs of `text` as "EP" and "EM", so that sums and
// differences don't take them for operators, and a first character that is
// `symbol` as "P" or "M": it is a sign, not an operator. A leading "+" comes
// from a group or variable whose negative value followed a minus ("-(-2)+3"
// is "+2+3"), and must not end the sum. The masked text keeps every position
// of `text`.
void MaskSigns(const std::string& text, std::string& masked, char symbol) {
  masked = text;
  for (size_t i = 0; i + 1 < masked.size(); ++i)
    if (masked[i] == 'E' && (masked[i + 1] == '+' || masked[i + 1] == '-'))
      masked[i + 1] = masked[i + 1] == '+' ? 'P' : 'M';
  if (!masked.empty() && masked[0] == symbol) masked[0] = symbol == '+' ? 'P' : 'M';
}

bool Evaluate(std::string_view text, double& result, TEvalContext& context);

// The value of an operand or argument text, one level deeper.
bool Operand(const TRange& text, double& value, TEvalContext& context) {
  if (!text || ++context.depth > MaxDepth) return false;
  const bool ok = Evaluate(*text, value, context);
  --context.depth;
  return ok;
}

// A whole negative base only: repeated multiplication. Beyond MaxFactors
// factors it would only add rounding and time (a base near -1 never reaches
// 0 or infinity), so the power function takes over.
double WholePower(double a, double b) {
  const double count = std::fabs(b);
  if (count > MaxFactors) return std::pow(a, b);
  double p = 1.0;
  for (double k = 0; k < count; ++k)
    p *= a;
  return b < 0 ? 1.0 / p : p;
}

enum class TOp { Power, Product, Quotient };

// The result of one operation as the text that replaces it: parenthesised, so
// that a sign in front of it stays a sign.
bool Combine(TOp op, double a, double b, std::string& replacement) {
  double r = 0.0;
  switch (op) {
  case TOp::Power:
    if (a == 0.0) {
      replacement = "(0)";
      return true;
    }
    if (a > 0.0) {
      r = std::exp(std::log(a) * b);
    } else {
      if (b != std::trunc(b)) return false;
      r = WholePower(a, b);
    }
    break;
  case TOp::Product:
    r = a * b;
    break;
  case TOp::Quotient:
    if (b == 0.0) return false;
    r = a / b;
    break;
  }
  if (!std::isfinite(r)) return false;
  replacement = '(';
  AppendFormulaValueText(replacement, r);
  replacement += ')';
  return true;
}

// Steps 2 to 4: every `op` in turn, leftmost first.
bool Binary(std::string& f, char symbol, TOp op, std::string& replacement, TEvalContext& context) {
  while (f.find(symbol) != std::string::npos) {
    if (!context.Spend(f)) return false;
    const TRange left = LeftOf(symbol, f), right = RightOf(symbol, f);
    double a = 0.0, b = 0.0;
    if (!Operand(left, a, context) || !Operand(right, b, context) || !Combine(op, a, b, replacement))
      return false;
    const size_t at = FindOperation(f, *left, symbol, *right);
    if (at == std::string::npos) return false;
    f.replace(at, left->size() + 1 + right->size(), replacement);
    FormelNormalisieren(f);
  }
  return true;
}

// Steps 6 and 7: sums, then differences, on the text with masked signs. An
// operand of the masked text stands at the same place in the formula, which
// is where its signs are unmasked.
bool SumsOrDifferences(std::string& f, char symbol, std::string& masked, std::string& replacement,
                       TEvalContext& context) {
  const bool difference = symbol == '-';
  MaskSigns(f, masked, symbol);
  for (size_t k = masked.find(symbol); k != std::string::npos && k >= 1; k = masked.find(symbol)) {
    if (!context.Spend(f)) return false;
    const TRange maskedLeft = LeftOf(symbol, masked), maskedRight = RightOf(symbol, masked);
    if (!maskedLeft || !maskedRight) return false;
    const std::string_view whole(f);
    const TRange left = whole.substr(size_t(maskedLeft->data() - masked.data()), maskedLeft->size());
    const TRange right = whole.substr(size_t(maskedRight->data() - masked.data()), maskedRight->size());
    double a = 0.0, b = 0.0;
    if (!Operand(left, a, context) || !Operand(right, b, context)) return false;
    const double r = difference ? a - b : a + b;
    if (!std::isfinite(r)) return false;
    const size_t at = FindOperation(f, *left, symbol, *right);
    if (at == std::string::npos) return false;
    replacement.clear();
    AppendFormulaValueText(replacement, r);
    f.replace(at, left->size() + 1 + right->size(), replacement);
    FormelNormalisieren(f);
    MaskSigns(f, masked, symbol);
  }
  return true;
}

bool Functions(std::string& f, std::string& replacement, TEvalContext& context) {
  static constexpr std::array<std::string_view, 6> names = {"SIN(", "COS(", "ABS(", "LOG(", "LN(", "INT("};
  for (size_t kind = 0; kind < names.size(); ++kind) {
    const std::string_view name = names[kind];
    for (size_t at = f.find(name); at != std::string::npos; at = f.find(name)) {
      if (!context.Spend(f)) return false;
      const TRange argument = Argument(name, f);
      double x = 0.0;
      if (!Operand(argument, x, context)) return false;
      if ((kind == 3 || kind == 4) && !(x > 0.0)) return false;
      const double y = kind == 0   ? std::sin(x)
                       : kind == 1 ? std::cos(x)
                       : kind == 2 ? std::fabs(x)
                       : kind == 3 ? std::log(x) / std::log(10.0)
                       : kind == 4 ? std::log(x)
                                   : std::trunc(x);
      if (!std::isfinite(y)) return false;
      replacement = '(';
      AppendFormulaValueText(replacement, y);
      replacement += ')';
      f.replace(at, name.size() + argument->size() + 1, replacement);
      FormelNormalisieren(f);
    }
  }
  return true;
}

bool Groups(std::string& f, std::string& replacement, TEvalContext& context) {
  for (size_t at = f.find('('); at != std::string::npos; at = f.find('(')) {
    if (!context.Spend(f)) return false;
    const TRange inner = Argument("(", f);
    double r = 0.0;
    if (!Operand(inner, r, context)) return false;
    replacement.clear();
    AppendFormulaValueText(replacement, r);
    f.replace(at, inner->size() + 2, replacement);
    FormelNormalisieren(f);
  }
  return true;
}

bool HasLetter(std::string_view f) {
  for (char c : f)
    if (c >= 'A' && c <= 'Z' && c != 'E') return true;
  return false;
}

// The evaluation of one text; `result` is its value as its value text reads back.
bool Evaluate(std::string_view text, double& result, TEvalContext& context) {
  if (!context.Spend(text)) return false;
  bool whole = false;
  const double plain = LeadingNumber(text, whole);
  if (whole) { // a number alone: nothing to rewrite
    result = plain;
    return std::isfinite(result);
  }
  // A number in parentheses, as operations write their results: its group
  // would be rewritten to the number's value text, which reads back the same.
  if (text.size() >= 3 && text.front() == '(' && text.back() == ')') {
    const double inner = LeadingNumber(text.substr(1, text.size() - 2), whole);
    if (whole) {
      result = inner;
      return std::isfinite(result);
    }
  }
  if (!Balanced(text)) return false;
  std::string f(text), replacement, masked;
  if ((HasLetter(f) && !Functions(f, replacement, context)) ||
      !Binary(f, '^', TOp::Power, replacement, context) ||
      !Binary(f, '*', TOp::Product, replacement, context) ||
      !Binary(f, '/', TOp::Quotient, replacement, context) || !Groups(f, replacement, context) ||
      !SumsOrDifferences(f, '+', masked, replacement, context) ||
      !SumsOrDifferences(f, '-', masked, replacement, context))
    return false;
  result = LeadingNumber(f, whole);
  return std::isfinite(result);
}

} // namespace

std::string FormulaValueText(double value) {
  std::string out;
  out.reserve(23);
  AppendFormulaValueText(out, value);
  return out;
}

void AppendFormulaValueText(std::string& out, double value) {
  if (!std::isfinite(value)) {
    out += FormulaError;
    return;
  }
  char buffer[64];
  const auto [end, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific, 14);
  // d.dddddddddddddde+x[x[x]]
  const std::string_view text(buffer, size_t(end - buffer));
  const size_t e = text.find('e');
  int exponent = 0;
  std::from_chars(text.data() + e + 2, text.data() + text.size(), exponent);
  out += value < 0.0 ? '-' : ' ';
  out.append(text.substr(0, e));
  out += 'E';
  out += text[e + 1];
  char digits[4] = {'0', '0', '0', '0'};
  for (int k = 3; k >= 0 && exponent > 0; --k, exponent /= 10)
    digits[k] = char('0' + exponent % 10);
  out.append(digits, 4);
}

bool EvaluateFormula(std::string_view formula, double& value) {
  TEvalContext context;
  if (!context.Spend(formula) || formula.find(FormulaError) != std::string_view::npos) return false;
  std::string f(formula);
  FormelNormalisieren(f);
  return Evaluate(f, value, context);
}

std::string FormelBerechnen(std::string_view formula) {
  double value = 0.0;
  return EvaluateFormula(formula, value) ? FormulaValueText(value) : std::string(FormulaError);
}

std::string FunktionsArgument(std::string_view prefix, std::string_view text) {
  return Text(Argument(prefix, text));
}

void FormelNormalisieren(std::string& text) {
  // Most texts need nothing: no blank and no two signs in a row.
  bool needed = false;
  for (size_t i = 0; i < text.size() && !needed; ++i)
    needed = text[i] == ' ' || ((text[i] == '+' || text[i] == '-') && i + 1 < text.size() &&
                                (text[i + 1] == '+' || text[i + 1] == '-'));
  if (!needed) return;
  std::erase(text, ' ');
  // Each pair to exhaustion before the next; a fold can make a new pair with
  // the character before it, so the search goes on one place back.
  struct TFold {
    const char* pair;
    char replacement;
  };
  static constexpr TFold folds[] = {{"++", '+'}, {"+-", '-'}, {"-+", '-'}, {"--", '+'}};
  for (const TFold& fold : folds) {
    for (size_t at = text.find(fold.pair); at != std::string::npos;
         at = text.find(fold.pair, at ? at - 1 : 0)) {
      text[at] = fold.replacement;
      text.erase(at + 1, 1);
    }
  }
}

std::string LinkerOperand(char op, std::string_view text) { return Text(LeftOf(op, text)); }
std::string RechterOperand(char op, std::string_view text) { return Text(RightOf(op, text)); }

void ErsetzeErstes(std::string& text, std::string_view from, std::string_view to) {
  const size_t at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
}

double ReadFormulaNumber(std::string_view text) {
  bool whole = false;
  return LeadingNumber(text, whole);
}

std::vector<TFormulaPiece> CutFormula(std::string_view f) {
  std::vector<TFormulaPiece> pieces;
  std::string literal;
  for (size_t i = 0; i < f.size();) {
    const bool exponent = i > 0 && (IsDigit(f[i - 1]) || f[i - 1] == '.');
    if (f[i] != 'E' || exponent || i + 1 >= f.size() || !IsDigit(f[i + 1])) {
      literal += f[i++];
      continue;
    }
    size_t end = i + 1;
    int index = 0;
    for (; end < f.size() && IsDigit(f[end]); ++end)
      index = std::min(index * 10 + (f[end] - '0'), MaxFormulaInputs);
    if (!literal.empty()) pieces.push_back({std::move(literal), -1});
    literal.clear();
    pieces.push_back({std::string(f.substr(i, end - i)), index});
    i = end;
  }
  if (!literal.empty()) pieces.push_back({std::move(literal), -1});
  return pieces;
}

void SubstituteFormula(const std::vector<TFormulaPiece>& pieces, std::span<const double> values,
                       std::string& out) {
  out.clear();
  for (const TFormulaPiece& piece : pieces) {
    if (piece.Input < 0 || piece.Input >= int(values.size())) {
      out += piece.Text;
      continue;
    }
    const double value = values[size_t(piece.Input)];
    if (value < 0.0) out += '(';
    AppendFormulaValueText(out, value);
    if (value < 0.0) out += ')';
  }
}

double FormulaReadBack(double value) { return ReadBack(value); }

// ---- The token path ----------------------------------------------------------

namespace {

using TToken = TFormulaTokens::TToken;

// Functions in the order the rewriting takes them, with the texts they stand for.
constexpr std::array<char, 6> FunctionKinds = {'S', 'C', 'A', 'G', 'L', 'I'};
constexpr std::array<std::string_view, 6> FunctionNames = {"SIN(", "COS(", "ABS(", "LOG(", "LN(", "INT("};

bool IsFunction(char kind) { return kind >= 'A' && kind <= 'Z'; }

// One operation or function on doubles, the same for the token path and its
// replay: false where the formula fails (a division by 0, a logarithm of no
// positive number, a broken power of a negative base). A power of 0 is 0.
bool Operate(char kind, double a, double b, double& r) {
  switch (kind) {
  case '+':
    r = a + b;
    return true;
  case '-':
    r = a - b;
    return true;
  case '*':
    r = a * b;
    return true;
  case '/':
    r = a / b;
    return b != 0.0;
  case '^':
    if (a < 0.0 && b != std::trunc(b)) return false;
    r = a > 0.0 ? std::exp(std::log(a) * b) : a < 0.0 ? WholePower(a, b) : 0.0;
    return true;
  case 'S':
    r = std::sin(a);
    return true;
  case 'C':
    r = std::cos(a);
    return true;
  case 'A':
    r = std::fabs(a);
    return true;
  case 'G':
    r = std::log(a) / std::log(10.0);
    return a > 0.0;
  case 'L':
    r = std::log(a);
    return a > 0.0;
  default:
    r = std::trunc(a);
    return true;
  }
}

bool Opens(char kind) { return kind == '(' || IsFunction(kind); }
bool IsSign(char kind) { return kind == '+' || kind == '-'; }
bool IsOperator(char kind) { return kind == '+' || kind == '-' || kind == '*' || kind == '/' || kind == '^'; }

size_t Find(const std::vector<TToken>& f, char kind, size_t from = 0) {
  for (size_t i = from; i < f.size(); ++i)
    if (f[i].Kind == kind) return i;
  return std::string::npos;
}

// The number that is all of the text, with one sign before it or none, as the
// text reader reads it; null for anything else.
const TToken* WholeNumber(const TToken* text, size_t count, bool& minus) {
  minus = count == 2 && text[0].Kind == '-';
  if (count == 1 && text[0].Kind == 'n') return text;
  if (count == 2 && IsSign(text[0].Kind) && text[1].Kind == 'n') return text + 1;
  return nullptr;
}

// The number a text begins with; null when it doesn't begin like one.
const TToken* Leading(const std::vector<TToken>& f, bool& minus) {
  size_t i = 0;
  minus = !f.empty() && f[0].Kind == '-';
  if (!f.empty() && IsSign(f[0].Kind)) i = 1;
  return i < f.size() && f[i].Kind == 'n' ? &f[i] : nullptr;
}

bool Balanced(const TToken* text, size_t count) {
  int depth = 0;
  for (size_t i = 0; i < count; ++i) {
    if (Opens(text[i].Kind))
      ++depth;
    else if (text[i].Kind == ')' && --depth < 0)
      return false;
  }
  return depth == 0;
}

// The value text of a finite value: its sign, and the number without sign,
// 22 characters; a blank sign is not written, normalising removes it.
// `readBack` false: the value is one that a value text reads back as already,
// which its own text reads back as again.
void AppendValueText(std::vector<TToken>& out, double value, int slot, bool readBack = true) {
  if (value < 0.0) out.push_back({'-', 1, 0.0});
  out.push_back({'n', 22, readBack ? ReadBackMagnitude(std::fabs(value)) : std::fabs(value), slot});
}

void Replace(std::vector<TToken>& f, size_t from, size_t to, const std::vector<TToken>& replacement) {
  const size_t removed = to - from;
  if (replacement.size() <= removed) {
    std::copy(replacement.begin(), replacement.end(), f.begin() + std::ptrdiff_t(from));
    f.erase(f.begin() + std::ptrdiff_t(from + replacement.size()), f.begin() + std::ptrdiff_t(to));
  } else {
    std::copy(replacement.begin(), replacement.begin() + std::ptrdiff_t(removed),
              f.begin() + std::ptrdiff_t(from));
    f.insert(f.begin() + std::ptrdiff_t(to), replacement.begin() + std::ptrdiff_t(removed),
             replacement.end());
  }
}

// FormelNormalisieren on tokens: the sign pairs folded in the same order.
void Normalize(std::vector<TToken>& f) {
  bool needed = false;
  for (size_t i = 0; i + 1 < f.size() && !needed; ++i)
    needed = IsSign(f[i].Kind) && IsSign(f[i + 1].Kind);
  if (!needed) return;
  static constexpr char folds[4][3] = {{'+', '+', '+'}, {'+', '-', '-'}, {'-', '+', '-'}, {'-', '-', '+'}};
  for (const auto& fold : folds) {
    auto find = [&](size_t from) {
      for (size_t i = from; i + 1 < f.size(); ++i)
        if (f[i].Kind == fold[0] && f[i + 1].Kind == fold[1]) return i;
      return std::string::npos;
    };
    for (size_t at = find(0); at != std::string::npos; at = find(at ? at - 1 : 0)) {
      f[at].Kind = fold[2];
      f.erase(f.begin() + std::ptrdiff_t(at) + 1);
    }
  }
}

struct TSpan {
  size_t From = 0, To = 0;
  bool Valid = false;
};

// LinkerOperand on tokens; `masked` stands for a first sign written "P" or "M".
TSpan LeftOf(const std::vector<TToken>& f, size_t k, char op, bool masked) {
  int depth = 0;
  for (size_t i = k; i-- > 0;) {
    const char c = masked && i == 0 ? 'm' : f[i].Kind;
    if (c == ')') {
      ++depth;
    } else if (Opens(c)) {
      if (--depth < 0) return {i + 1, k, true};
    } else if (depth == 0 && (c == '*' || c == '/')) {
      return {i + 1, k, true};
    } else if (depth == 0 && IsSign(c)) {
      // A number's exponent sign is inside its token, so no sign here follows an "E".
      if (i == 0) return IsSign(op) ? TSpan{0, k, true} : TSpan{1, k, true};
      return {i + 1, k, true};
    }
  }
  if (depth != 0) return {};
  return {0, k, true};
}

TSpan RightOf(const std::vector<TToken>& f, size_t k) {
  const size_t start = k + 1;
  int depth = 0;
  for (size_t i = start; i < f.size(); ++i) {
    const char c = f[i].Kind;
    if (Opens(c)) {
      ++depth;
    } else if (c == ')') {
      if (--depth < 0) return {start, i, true};
    } else if (depth == 0 && (c == '*' || c == '/')) {
      return {start, i, true};
    } else if (depth == 0 && IsSign(c) && i != start && f[i - 1].Kind != '^') {
      return {start, i, true};
    }
  }
  if (depth != 0) return {};
  return {start, f.size(), true};
}

// The closing parenthesis of the group or function opened at `at`; npos when none.
size_t Closing(const std::vector<TToken>& f, size_t at) {
  int depth = 1;
  for (size_t i = at + 1; i < f.size(); ++i) {
    if (Opens(f[i].Kind))
      ++depth;
    else if (f[i].Kind == ')' && --depth == 0)
      return i;
  }
  return std::string::npos;
}

// The plain grammar: terms with at most two signs before them, joined by
// operators; a term is a number, a variable, a group or a function call.
class TPlainGrammar {
public:
  explicit TPlainGrammar(const std::vector<TToken>& tokens) : t_(tokens) {}
  bool Check() { return !t_.empty() && Expression(0) && at_ == t_.size(); }

private:
  bool Expression(int depth) {
    if (depth > 2 * MaxDepth || !Term(depth)) return false;
    while (at_ < t_.size() && IsOperator(t_[at_].Kind)) {
      const bool sign = IsSign(t_[at_].Kind);
      ++at_;
      if (!Term(depth, sign)) return false;
    }
    return true;
  }
  bool Term(int depth, bool afterSign = false) {
    int signs = afterSign;
    for (; at_ < t_.size() && IsSign(t_[at_].Kind); ++at_)
      if (++signs > 2) return false; // three in a row fold into two signs
    if (at_ >= t_.size()) return false;
    const char c = t_[at_++].Kind;
    if (c == 'n' || c == 'v') return true;
    if (!Opens(c) || !Expression(depth + 1)) return false;
    return at_ < t_.size() && t_[at_++].Kind == ')';
  }
  const std::vector<TToken>& t_;
  size_t at_ = 0;
};

} // namespace

TFormulaTokens::TFormulaTokens() : levels_(size_t(MaxDepth) + 1), slots_(size_t(MaxFormulaInputs)) {}

bool TFormulaTokens::Compile(const std::vector<TFormulaPiece>& pieces, int inputs) {
  ready_ = taken_ = traced_ = false;
  inputs = std::min(inputs, MaxFormulaInputs);
  tokens_.clear();
  slots_.resize(size_t(MaxFormulaInputs));
  inputs_.clear();
  literalLength_ = 0;
  for (const TFormulaPiece& piece : pieces) {
    if (piece.Input >= 0 && piece.Input < inputs) {
      tokens_.push_back({'v', 0, double(piece.Input)});
      if (std::find(inputs_.begin(), inputs_.end(), piece.Input) == inputs_.end())
        inputs_.push_back(piece.Input);
      continue;
    }
    const std::string_view text = piece.Text;
    literalLength_ += text.size();
    for (size_t i = 0; i < text.size();) {
      const char c = text[i];
      if (c == ' ') {
        ++i;
      } else if (IsDigit(c) || c == '.') {
        const size_t length = ScanNumber(text, i).length;
        if (length == 0) return false;
        const double number = ReadFormulaNumber(text.substr(i, length));
        tokens_.push_back({'n', int(length), number, int(slots_.size())});
        slots_.push_back(number);
        i += length;
      } else if (std::string_view("+-*/^()").find(c) != std::string_view::npos) {
        tokens_.push_back({c, 1, 0.0});
        ++i;
      } else {
        size_t kind = 0;
        while (kind < FunctionNames.size() && !text.substr(i).starts_with(FunctionNames[kind]))
          ++kind;
        if (kind == FunctionNames.size()) return false; // a stray letter or character
        tokens_.push_back({FunctionKinds[kind], int(FunctionNames[kind].size()), 0.0});
        i += FunctionNames[kind].size();
      }
    }
  }
  firstStepSlot_ = slots_.size();
  // Adjacent numbers, variables or groups would glue or stand without operator.
  ready_ = TPlainGrammar(tokens_).Check();
  return ready_;
}

bool TFormulaTokens::TakeValues(std::span<const double> values) {
  bool changed = !taken_;
  takenFinite_ = true;
  takenNegative_ = 0;
  for (const int input : inputs_) {
    const double v = values[size_t(input)];
    // The text of a value: "#" for any value that is not finite, in
    // parentheses when negative.
    const double back = std::isfinite(v) ? ReadBack(v) : v < 0.0 ? -HUGE_VAL : HUGE_VAL;
    if (back != values_[input]) changed = true;
    values_[input] = back;
    slots_[size_t(input)] = std::fabs(back);
    takenFinite_ = takenFinite_ && std::isfinite(back);
    takenNegative_ |= uint32_t(back < 0.0) << input;
  }
  taken_ = true;
  return changed;
}

bool TFormulaTokens::Evaluate(double& value) {
  replayed_ = false;
  if (!ready_) return false;
  if (traced_ && Replay(value)) {
    replayed_ = true;
    return true;
  }
  trace_.clear();
  slots_.resize(firstStepSlot_);
  negativeInputs_ = 0;
  traceSound_ = true;
  const bool ok = Rewrite(value);
  traced_ = ok && traceSound_;
  if (traced_) DropPlainGroups();
  return ok;
}

// A group whose value is not negated is written as the value it was made
// from, which is read back already: later steps read that value's slot, and
// the replay does no step for the group.
void TFormulaTokens::DropPlainGroups() {
  std::vector<int> moved(slots_.size());
  for (size_t k = 0; k < firstStepSlot_; ++k)
    moved[k] = int(k);
  size_t kept = 0;
  for (size_t i = 0; i < trace_.size(); ++i) {
    TStep step = trace_[i];
    step.A = moved[size_t(step.A)];
    step.B = moved[size_t(step.B)];
    if (step.Kind == 'c' && !step.NegateA) {
      moved[firstStepSlot_ + i] = step.A;
      continue;
    }
    moved[firstStepSlot_ + i] = int(firstStepSlot_ + kept);
    trace_[kept++] = step;
  }
  trace_.resize(kept);
  resultSlot_ = moved[size_t(resultSlot_)];
}

// Each step as the rewriting did it, over the slots: a step that fails, a
// value that is not finite, or a sign or zero base other than traced leaves
// the answer to the rewriting.
bool TFormulaTokens::Replay(double& value) {
  // Values taken for this formula have put the inputs' magnitudes into their slots.
  if (!taken_ || !takenFinite_ || takenNegative_ != negativeInputs_) return false;
  double* slot = slots_.data();
  double* out = slot + firstStepSlot_;
  for (const TStep& step : trace_) {
    const double a = step.NegateA ? -slot[step.A] : slot[step.A];
    const double b = step.NegateB ? -slot[step.B] : slot[step.B];
    double r = 0.0;
    // The common operators first and without the call.
    if (step.Kind == '+') {
      r = a + b;
    } else if (step.Kind == '*') {
      r = a * b;
    } else if (step.Kind == '-') {
      r = a - b;
    } else if (step.Kind == 'c') { // a negated group's value is read back already
      if ((a < 0.0) != step.Negative) return false;
      *out++ = slot[step.A];
      continue;
    } else if ((step.Kind == '^' && (a == 0.0) != step.Zero) || !Operate(step.Kind, a, b, r)) {
      return false;
    }
    // Not finite: also NaN, which no comparison lets through.
    if (!(std::fabs(r) <= DBL_MAX) || (r < 0.0) != step.Negative) return false;
    const double m = ReadBackMagnitude(std::fabs(r));
    if (!(m <= DBL_MAX)) return false;
    *out++ = m;
  }
  value = resultNegate_ ? -slot[resultSlot_] : slot[resultSlot_];
  return true;
}

int TFormulaTokens::Record(char kind, int a, bool negateA, int b, bool negateB, double result, bool zero) {
  if (a < 0 || (b < 0 && kind != 'c' && !IsFunction(kind))) traceSound_ = false;
  trace_.push_back({kind, negateA, negateB, result < 0.0, zero, std::max(a, 0), std::max(b, 0)});
  slots_.push_back(0.0);
  return int(slots_.size()) - 1;
}

bool TFormulaTokens::Rewrite(double& value) {
  std::vector<TToken>& top = top_;
  top.clear();
  // The substituted text's length, for the first charge.
  size_t length = literalLength_;
  for (const TToken& token : tokens_) {
    if (token.Kind != 'v') {
      top.push_back(token);
      continue;
    }
    const int input = int(token.Value);
    const double v = values_[input];
    if (!std::isfinite(v)) return false; // written "#"
    length += v < 0.0 ? 25 : 23;
    if (v < 0.0) {
      negativeInputs_ |= 1u << input;
      top.push_back({'(', 1, 0.0});
    }
    AppendValueText(top, v, input, false);
    if (v < 0.0) top.push_back({')', 1, 0.0});
  }
  work_ = MaxWork - int64_t(length) - 1;
  if (work_ < 0 || length > MaxTextLength) return false;
  Normalize(top);
  if (!Run(0, top.data(), top.size(), value)) return false;
  resultSlot_ = lastSlot_;
  resultNegate_ = lastNegate_;
  traceSound_ = traceSound_ && resultSlot_ >= 0;
  return true;
}

bool TFormulaTokens::Spend(const TToken* text, size_t count) {
  size_t length = 0;
  for (size_t i = 0; i < count; ++i)
    length += size_t(text[i].Length);
  work_ -= int64_t(length) + 1;
  return work_ >= 0 && length <= MaxTextLength;
}

bool TFormulaTokens::Operand(int depth, const TToken* text, size_t count, double& value) {
  return depth + 1 <= MaxDepth && Run(depth + 1, text, count, value);
}

bool TFormulaTokens::Run(int depth, const TToken* text, size_t count, double& result) {
  if (!Spend(text, count)) return false;
  bool minus = false;
  const TToken* number = WholeNumber(text, count, minus);
  if (!number && count >= 3 && text[0].Kind == '(' && text[count - 1].Kind == ')')
    number = WholeNumber(text + 1, count - 2, minus);
  if (number) {
    result = minus ? -number->Value : number->Value;
    Source(number->Slot, minus);
    return std::isfinite(result);
  }
  if (!Balanced(text, count)) return false;
  std::vector<TToken>& f = levels_[size_t(depth)];
  f.assign(text, text + count);
  const bool functions = std::any_of(f.begin(), f.end(), [](const TToken& t) { return IsFunction(t.Kind); });
  if ((functions && !Functions(depth)) || !Binary(depth, '^') || !Binary(depth, '*') || !Binary(depth, '/') ||
      !Groups(depth) || !SumsOrDifferences(depth, '+') || !SumsOrDifferences(depth, '-'))
    return false;
  number = Leading(f, minus);
  result = number ? minus ? -number->Value : number->Value : 0.0;
  Source(number ? number->Slot : -1, minus);
  return std::isfinite(result);
}

bool TFormulaTokens::Functions(int depth) {
  std::vector<TToken>& f = levels_[size_t(depth)];
  std::vector<TToken>& replacement = replacement_;
  for (size_t kind = 0; kind < FunctionKinds.size(); ++kind) {
    for (size_t at = Find(f, FunctionKinds[kind]); at != std::string::npos;
         at = Find(f, FunctionKinds[kind])) {
      if (!Spend(f.data(), f.size())) return false;
      const size_t close = Closing(f, at);
      double x = 0.0;
      if (close == std::string::npos || !Operand(depth, f.data() + at + 1, close - at - 1, x)) return false;
      const int from = lastSlot_;
      const bool negate = lastNegate_;
      double y = 0.0;
      if (!Operate(FunctionKinds[kind], x, 0.0, y) || !std::isfinite(y)) return false;
      const int slot = Record(FunctionKinds[kind], from, negate, -1, false, y);
      replacement.assign(1, {'(', 1, 0.0});
      AppendValueText(replacement, y, slot);
      replacement.push_back({')', 1, 0.0});
      Replace(f, at, close + 1, replacement);
      Normalize(f);
    }
  }
  return true;
}

bool TFormulaTokens::Binary(int depth, char symbol) {
  std::vector<TToken>& f = levels_[size_t(depth)];
  std::vector<TToken>& replacement = replacement_;
  for (size_t k = Find(f, symbol); k != std::string::npos; k = Find(f, symbol)) {
    if (!Spend(f.data(), f.size())) return false;
    const TSpan left = LeftOf(f, k, symbol, false), right = RightOf(f, k);
    double a = 0.0, b = 0.0;
    if (!left.Valid || !Operand(depth, f.data() + left.From, left.To - left.From, a)) return false;
    const int slotA = lastSlot_;
    const bool negateA = lastNegate_;
    if (!right.Valid || !Operand(depth, f.data() + right.From, right.To - right.From, b)) return false;
    const bool zero = symbol == '^' && a == 0.0; // written "(0)"
    double r = 0.0;
    if (!Operate(symbol, a, b, r) || !std::isfinite(r)) return false;
    const int slot = Record(symbol, slotA, negateA, lastSlot_, lastNegate_, r, zero);
    replacement.assign(1, {'(', 1, 0.0});
    if (zero)
      replacement.push_back({'n', 1, 0.0, slot});
    else
      AppendValueText(replacement, r, slot);
    replacement.push_back({')', 1, 0.0});
    Replace(f, left.From, right.To, replacement);
    Normalize(f);
  }
  return true;
}

bool TFormulaTokens::Groups(int depth) {
  std::vector<TToken>& f = levels_[size_t(depth)];
  std::vector<TToken>& replacement = replacement_;
  for (size_t at = Find(f, '('); at != std::string::npos; at = Find(f, '(')) {
    if (!Spend(f.data(), f.size())) return false;
    const size_t close = Closing(f, at);
    double r = 0.0;
    if (close == std::string::npos || !Operand(depth, f.data() + at + 1, close - at - 1, r)) return false;
    const int slot = Record('c', lastSlot_, lastNegate_, -1, false, r);
    replacement.clear();
    AppendValueText(replacement, r, slot, false);
    Replace(f, at, close + 1, replacement);
    Normalize(f);
  }
  return true;
}

// A first sign that is `symbol` is a sign, not an operator: it is passed
// over as the text rewriting passes over its "P" or "M".
bool TFormulaTokens::SumsOrDifferences(int depth, char symbol) {
  std::vector<TToken>& f = levels_[size_t(depth)];
  std::vector<TToken>& replacement = replacement_;
  auto first = [&] {
    const bool masked = !f.empty() && f[0].Kind == symbol;
    return Find(f, symbol, masked ? 1 : 0);
  };
  for (size_t k = first(); k != std::string::npos && k >= 1; k = first()) {
    if (!Spend(f.data(), f.size())) return false;
    const bool masked = f[0].Kind == symbol;
    const TSpan left = LeftOf(f, k, symbol, masked), right = RightOf(f, k);
    if (!left.Valid || !right.Valid) return false;
    double a = 0.0, b = 0.0;
    if (!Operand(depth, f.data() + left.From, left.To - left.From, a)) return false;
    const int slotA = lastSlot_;
    const bool negateA = lastNegate_;
    if (!Operand(depth, f.data() + right.From, right.To - right.From, b)) return false;
    double r = 0.0;
    if (!Operate(symbol, a, b, r) || !std::isfinite(r)) return false;
    const int slot = Record(symbol, slotA, negateA, lastSlot_, lastNegate_, r);
    replacement.clear();
    AppendValueText(replacement, r, slot);
    Replace(f, left.From, right.To, replacement);
    Normalize(f);
  }
  return true;
}

// The dialog's check: a small descent over the grammar the evaluator accepts,
// on the text as the component reads it.
namespace {

bool IsAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

class TFormulaChecker {
public:
  // Variables are cut first, as CutFormula cuts them, and stand as "$"; then
  // blanks go, as normalising drops them ("SIN (0)" and "1 000" are fine).
  TFormulaChecker(const QString& formula, int inputs) {
    for (int i = 0; i < formula.size();) {
      const QChar c = formula[i];
      if (c == QLatin1Char(' ')) {
        ++i;
        continue;
      }
      const bool exponent = i > 0 && (IsAsciiDigit(formula[i - 1]) || formula[i - 1] == QLatin1Char('.'));
      if (c == QLatin1Char('E') && !exponent && i + 1 < formula.size() && IsAsciiDigit(formula[i + 1])) {
        int end = i + 1, index = 0;
        for (; end < formula.size() && IsAsciiDigit(formula[end]); ++end)
          index = std::min(index * 10 + (formula[end].unicode() - '0'), MaxFormulaInputs);
        if (index < inputs) {
          text_ += QLatin1Char('$');
          where_.push_back(i);
          i = end;
          continue;
        }
      }
      text_ += c;
      where_.push_back(i);
      ++i;
    }
  }

  QString Check() {
    if (text_.isEmpty()) return {};
    if (!Expression()) return error_;
    if (pos_ < text_.size()) {
      if (text_[pos_] == QLatin1Char(')'))
        return Tr("Zu der Klammer \")\" an Stelle %1 fehlt die öffnende.",
                  "The parenthesis \")\" at position %1 has no opening one.")
            .arg(Position(pos_));
      return Tr("An Stelle %1 fehlt ein Operator.", "An operator is missing at position %1.")
          .arg(Position(pos_));
    }
    return {};
  }

private:
  QChar Peek() const { return pos_ < text_.size() ? text_[pos_] : QChar(); }
  // The position in the formula as entered, counted from 1.
  int Position(int at) const {
    if (at < int(where_.size())) return where_[size_t(at)] + 1;
    return where_.empty() ? 1 : where_.back() + 2;
  }
  bool Fail(const QString& message) {
    error_ = message;
    return false;
  }

  bool Expression() {
    if (++depth_ > MaxDepth)
      return Fail(Tr("Die Formel ist zu tief geschachtelt.", "The formula is nested too deeply."));
    if (!Term()) return false;
    while (QStringLiteral("^*/+-").contains(Peek()) && !Peek().isNull()) {
      ++pos_;
      if (!Term()) return false;
    }
    --depth_;
    return true;
  }

  bool Term() {
    while (Peek() == QLatin1Char('+') || Peek() == QLatin1Char('-'))
      ++pos_;
    const int at = pos_;
    const QChar c = Peek();
    if (c.isNull() || QStringLiteral("^*/)").contains(c))
      return Fail(
          Tr("An Stelle %1 fehlt ein Operand.", "An operand is missing at position %1.").arg(Position(at)));
    if (c == QLatin1Char('$')) {
      ++pos_;
      return true;
    }
    if (c == QLatin1Char('(')) {
      ++pos_;
      return Group(at);
    }
    if (c.isDigit() || c == QLatin1Char('.')) return Number();
    if (c.isLetter()) return Name();
    return Fail(Tr("Das Zeichen \"%1\" an Stelle %2 ist nicht erlaubt.",
                   "The character \"%1\" at position %2 is not allowed.")
                    .arg(c)
                    .arg(Position(at)));
  }

  bool Group(int open) {
    if (!Expression()) return false;
    if (Peek() != QLatin1Char(')'))
      return Fail(Tr("Die Klammer an Stelle %1 wird nicht geschlossen.",
                     "The parenthesis at position %1 is not closed.")
                      .arg(Position(open)));
    ++pos_;
    return true;
  }

  bool Number() {
    const std::string rest = text_.mid(pos_).toStdString();
    const size_t n = ScanNumber(rest, 0).length;
    if (n == 0)
      return Fail(
          Tr("An Stelle %1 steht keine Zahl.", "There is no number at position %1.").arg(Position(pos_)));
    pos_ += int(n);
    return true;
  }

  // A function, or any other name with the digits after it, which reads as
  // 0: a variable the component does not have ("E3" with two inputs) too.
  bool Name() {
    const int at = pos_;
    while (Peek().isLetter())
      ++pos_;
    const QString name = text_.mid(at, pos_ - at);
    for (const char* function : {"SIN", "COS", "ABS", "LOG", "LN", "INT"}) {
      if (name != QLatin1String(function)) continue;
      if (Peek() != QLatin1Char('('))
        return Fail(Tr("Nach %1 fehlt die Klammer \"(\".", "\"(\" is missing after %1.").arg(name));
      ++pos_;
      return Group(pos_ - 1);
    }
    while (IsAsciiDigit(Peek()))
      ++pos_;
    return true;
  }

  QString text_;
  std::vector<int> where_; // each character's place in the formula as entered
  int pos_ = 0;
  int depth_ = 0;
  QString error_;
};

} // namespace

QString CheckFormula(const QString& formula, int inputs) { return TFormulaChecker(formula, inputs).Check(); }
