// The rewriting evaluator and the syntax check of the formula dialog.
#include "components/formula.h"

#include "core/sprachen.h"

#include <array>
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
    } else if (depth == 0 && (c == '+' || c == '-') && i != start && text[i - 1] != 'E') {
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
// differences don't take them for operators; `leadingSign` also writes a
// first "-" as "M". The masked text keeps every position of `text`.
void MaskSigns(const std::string& text, std::string& masked, bool leadingSign) {
  masked = text;
  for (size_t i = 0; i + 1 < masked.size(); ++i)
    if (masked[i] == 'E' && (masked[i + 1] == '+' || masked[i + 1] == '-'))
      masked[i + 1] = masked[i + 1] == '+' ? 'P' : 'M';
  if (leadingSign && !masked.empty() && masked[0] == '-') masked[0] = 'M';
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
  MaskSigns(f, masked, difference);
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
    MaskSigns(f, masked, difference);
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

// The dialog's check: a small descent over the grammar the evaluator accepts.
namespace {

class TFormulaChecker {
public:
  TFormulaChecker(const QString& text, int inputs) : text_(text), inputs_(inputs) {}

  QString Check() {
    SkipBlanks();
    if (pos_ == text_.size()) return {};
    if (!Expression()) return error_;
    if (pos_ < text_.size()) {
      if (text_[pos_] == QLatin1Char(')'))
        return Tr("Zu der Klammer \")\" an Stelle %1 fehlt die öffnende.",
                  "The parenthesis \")\" at position %1 has no opening one.")
            .arg(pos_ + 1);
      return Tr("An Stelle %1 fehlt ein Operator.", "An operator is missing at position %1.").arg(pos_ + 1);
    }
    return {};
  }

private:
  QChar Peek() const { return pos_ < text_.size() ? text_[pos_] : QChar(); }
  void SkipBlanks() {
    while (pos_ < text_.size() && text_[pos_] == QLatin1Char(' '))
      ++pos_;
  }
  bool Fail(const QString& message) {
    error_ = message;
    return false;
  }

  bool Expression() {
    if (++depth_ > MaxDepth)
      return Fail(Tr("Die Formel ist zu tief geschachtelt.", "The formula is nested too deeply."));
    if (!Term()) return false;
    for (SkipBlanks(); QStringLiteral("^*/+-").contains(Peek()) && !Peek().isNull(); SkipBlanks()) {
      ++pos_;
      if (!Term()) return false;
    }
    --depth_;
    return true;
  }

  bool Term() {
    SkipBlanks();
    while (Peek() == QLatin1Char('+') || Peek() == QLatin1Char('-')) {
      ++pos_;
      SkipBlanks();
    }
    const int at = pos_;
    const QChar c = Peek();
    if (c.isNull() || QStringLiteral("^*/)").contains(c))
      return Fail(Tr("An Stelle %1 fehlt ein Operand.", "An operand is missing at position %1.").arg(at + 1));
    if (c == QLatin1Char('(')) {
      ++pos_;
      return Group(at);
    }
    if (c.isDigit() || c == QLatin1Char('.')) return Number();
    if (c.isLetter()) return Name();
    return Fail(Tr("Das Zeichen \"%1\" an Stelle %2 ist nicht erlaubt.",
                   "The character \"%1\" at position %2 is not allowed.")
                    .arg(c)
                    .arg(at + 1));
  }

  bool Group(int open) {
    if (!Expression()) return false;
    SkipBlanks();
    if (Peek() != QLatin1Char(')'))
      return Fail(Tr("Die Klammer an Stelle %1 wird nicht geschlossen.",
                     "The parenthesis at position %1 is not closed.")
                      .arg(open + 1));
    ++pos_;
    return true;
  }

  bool Number() {
    const std::string rest = text_.mid(pos_).toStdString();
    const size_t n = ScanNumber(rest, 0).length;
    if (n == 0)
      return Fail(Tr("An Stelle %1 steht keine Zahl.", "There is no number at position %1.").arg(pos_ + 1));
    pos_ += int(n);
    return true;
  }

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
    if (name == QLatin1String("E") && Peek().isDigit()) {
      int index = 0;
      while (Peek().isDigit() && index < 1000)
        index = index * 10 + (text_[pos_++].unicode() - '0');
      if (index < inputs_) return true;
      return Fail(Tr("E%1 ist keine Variable dieses Bausteins (E0 ... E%2).",
                     "E%1 is not a variable of this component (E0 ... E%2).")
                      .arg(index)
                      .arg(inputs_ - 1));
    }
    return Fail(Tr("\"%1\" an Stelle %2 ist weder Variable noch Funktion.",
                   "\"%1\" at position %2 is neither a variable nor a function.")
                    .arg(name)
                    .arg(at + 1));
  }

  const QString& text_;
  int inputs_;
  int pos_ = 0;
  int depth_ = 0;
  QString error_;
};

} // namespace

QString CheckFormula(const QString& formula, int inputs) { return TFormulaChecker(formula, inputs).Check(); }
