// The rewriting evaluator: the results its rank order gives, the value texts,
// the errors, and texts that must neither crash, hang nor exhaust memory.
#include "components/formula.h"

#include "component_fixture.h"

#include "components/bt_formel.h"

#include <QDir>
#include <QFile>
#include <array>
#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <span>

namespace {

double Value(const char* formula) { return ReadFormulaNumber(FormelBerechnen(formula)); }

TEST(Formula, RankOrderAndFunctionResults) {
  struct Case {
    const char* formula;
    const char* result; // the value as the evaluator's text gives it, or "#"
  };
  const Case cases[] = {
      {"2+3*4", "14"},
      {"8/2*4", "1"},
      {"5-3+1", "1"},
      {"1-5+2", "-6"},
      {"1-2-3", "-4"},
      {"-1-2", "-3"},
      {"2^3^2", "512"},
      {"2^-1", "0.5"},
      {"(-8)^(1/3)", "#"},
      {"(-2)^3", "-8"},
      {"(-2)^0", "1"},
      {"(-2)^-2", "0.25"},
      {"0^5", "0"},
      {"0^-1", "0"},
      {"2*-3", "-6"},
      {"-2^2", "-4"},
      {"SIN(0)", "0"},
      {"LOG(100)", "2"},
      {"LN(0)", "#"},
      {"LOG(-1)", "#"},
      {"INT(-2.7)", "-2"},
      {"ABS(-3)", "3"},
      {"COS(0)+1", "2"},
      {"ABS(SIN(0)-2)", "2"},
      {"1/0", "#"},
      {"(1+2", "#"},
      {"1+2)", "#"},
      {"1E-3*1000", "1"},
      {"1/3*3", "0.111111111111111"},
      {"2 + 3", "5"},
      {"((2))", "2"},
      {"X+1", "1"},
      {"(1+2)*(3+4)", "21"},
      {"2E1", "20"},
      {"-(-2)", "2"},
      {"1E999", "#"},
  };
  for (const Case& c : cases) {
    const std::string r = FormelBerechnen(c.formula);
    if (std::string_view(c.result) == FormulaError)
      EXPECT_EQ(r, FormulaError) << c.formula;
    else {
      double expected = 0; // from_chars: std::stod would read "0.5" as 0 on a German desktop
      std::from_chars(c.result, c.result + std::strlen(c.result), expected);
      EXPECT_EQ(ReadFormulaNumber(r), expected) << c.formula << " gave " << r;
    }
  }
}

TEST(Formula, ValueTextsHave23CharactersAnd15Digits) {
  EXPECT_EQ(FormulaValueText(1.0), " 1.00000000000000E+0000");
  EXPECT_EQ(FormulaValueText(-2.5), "-2.50000000000000E+0000");
  EXPECT_EQ(FormulaValueText(1e-300), " 1.00000000000000E-0300");
  EXPECT_EQ(FormulaValueText(0.0), " 0.00000000000000E+0000");
  EXPECT_EQ(FormelBerechnen("1/3"), " 3.33333333333333E-0001");
  EXPECT_EQ(FormelBerechnen("1+1"), " 2.00000000000000E+0000");
}

TEST(Formula, HelpersFollowTheirRules) {
  EXPECT_EQ(FunktionsArgument("SIN(", "2*SIN((1+2)*3)+1"), "(1+2)*3");
  EXPECT_EQ(FunktionsArgument("SIN(", "SIN((1"), "#");
  std::string t = "1 + -2--3-+4+++5";
  FormelNormalisieren(t);
  EXPECT_EQ(t, "1-2+3-4+5");
  t = "1---2";
  FormelNormalisieren(t);
  EXPECT_EQ(t, "1+-2"); // each pair in its turn: "--" comes last
  EXPECT_EQ(LinkerOperand('*', "1+2E-3*4"), "2E-3");
  EXPECT_EQ(LinkerOperand('^', "-2^2"), "2");
  EXPECT_EQ(LinkerOperand('+', "-2+3"), "-2");
  EXPECT_EQ(LinkerOperand('-', "1-2-3"), "1");
  EXPECT_EQ(LinkerOperand('*', "1)*2"), "#");
  EXPECT_EQ(RechterOperand('^', "2^-3^2+1"), "-3^2");
  EXPECT_EQ(RechterOperand('*', "2*(1+2)-1"), "(1+2)");
  EXPECT_EQ(RechterOperand('*', "2*(1"), "#");
  t = "1+2+1+2";
  ErsetzeErstes(t, "1+2", "3");
  EXPECT_EQ(t, "3+1+2");
  EXPECT_EQ(ReadFormulaNumber("1.5X"), 1.5);
  EXPECT_EQ(ReadFormulaNumber("+2E1"), 20.0);
  EXPECT_EQ(ReadFormulaNumber("ABC"), 0.0);
}

// Deep nesting, long chains and growth give a value or "#" within bounds.
TEST(Formula, HostileTextsGiveAValueOrError) {
  const std::string deep = std::string(5000, '(') + "1" + std::string(5000, ')');
  EXPECT_EQ(FormelBerechnen(deep), FormulaError);
  std::string chain = "1";
  for (int k = 0; k < 2000; ++k)
    chain += "*1";
  EXPECT_EQ(FormelBerechnen(chain), FormulaError); // grows past the working limit
  std::string sines;
  for (int k = 0; k < 60; ++k)
    sines += "SIN(";
  sines += "1" + std::string(60, ')');
  EXPECT_NE(FormelBerechnen(sines), FormulaError);
  for (const char* text : {"(-2)^1E300",
                           "(-1)^1E300",
                           "(-0.5)^-1E300",
                           "(-0.999999999999999)^1E15",
                           "9^9^9^9",
                           "EP+1",
                           "#",
                           "1+#",
                           "INF",
                           "NAN",
                           "0X10",
                           "((",
                           "))",
                           "^",
                           "*",
                           "+",
                           "-",
                           "",
                           "E",
                           "1E",
                           ".",
                           "-.E-",
                           "SIN(",
                           "SIN)",
                           "2^^2",
                           "1//2",
                           "1**2",
                           "1e5"}) {
    const std::string r = FormelBerechnen(text);
    EXPECT_TRUE(r == FormulaError || r.size() == 23) << text << " gave " << r;
  }
  EXPECT_EQ(Value("(-1)^1E300"), 1.0);
  EXPECT_EQ(Value("(-1)^-3"), -1.0);
  EXPECT_NEAR(Value("(-1.001)^1025"), -std::pow(1.001, 1025), 1e-9); // past the repeated products
  EXPECT_EQ(FormelBerechnen("(-2)^1E300"), FormulaError);            // overflows
  EXPECT_EQ(Value("(-0.5)^1E300"), 0.0);
}

// The fuzzer's kept inputs, and any that once failed, replayed.
TEST(Formula, FuzzInputsGiveAValueOrError) {
  const QFileInfoList files = QDir(QStringLiteral(FORMULA_FUZZ_CORPUS)).entryInfoList(QDir::Files);
  ASSERT_FALSE(files.isEmpty()) << FORMULA_FUZZ_CORPUS;
  for (const QFileInfo& file : files) {
    QFile in(file.filePath());
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray text = in.readAll();
    const std::string r = FormelBerechnen(std::string_view(text.constData(), size_t(text.size())));
    EXPECT_TRUE(r == FormulaError || r.size() == 23) << file.fileName().toStdString();
    (void)CheckFormula(QString::fromUtf8(text), 16);
  }
}

TEST(Formula, CheckSaysWhatIsWrong) {
  LanguageScope english(1);
  struct Case {
    const char* formula;
    int inputs;
    const char* problem; // empty: fine
  };
  const Case cases[] = {
      {"", 1, ""},
      {"E0 + 1.5", 1, ""},
      {"SIN(E0)*E1^-2/(3-E2)", 3, ""},
      {"2E1+E10", 11, ""},
      {"(1+2", 1, "The parenthesis at position 1 is not closed."},
      {"1+2)", 1, "The parenthesis \")\" at position 4 has no opening one."},
      {"1+*2", 1, "An operand is missing at position 3."},
      {"2(3)", 1, "An operator is missing at position 2."},
      {"SIN 1", 1, "\"(\" is missing after SIN."},
      {"1;2", 1, "An operator is missing at position 2."},
      {"1+;", 1, "The character \";\" at position 3 is not allowed."},
      // What the evaluator takes: blanks are dropped, other names read as 0.
      {"SIN (0)", 1, ""},
      {"1 000", 1, ""},
      {"E3", 2, ""},
      {"E3+1", 3, ""},
      {"X+1", 1, ""},
      {"2 E1", 1, ""}, // 2E1, a number: E1 is no variable here
      // A variable next to a number or another variable glues to it.
      {"2 E0", 1, "An operator is missing at position 3."},
      {"E0 E1", 2, "An operator is missing at position 4."},
      {" 1 +  ", 1, "An operand is missing at position 5."},
      {"( 1 + 2", 1, "The parenthesis at position 1 is not closed."},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CheckFormula(QLatin1String(c.formula), c.inputs), QLatin1String(c.problem)) << c.formula;
}

// The token path against the text rewriting, bit for bit.

uint64_t Bits(double v) { return std::bit_cast<uint64_t>(v); }

// Values where the 15-digit cut is hardest: halfway cases, their neighbours,
// the ends of the fast read-back and of the double range, and non-finite ones.
std::vector<double> HardValues() {
  std::vector<double> values = {0.0,
                                -0.0,
                                1.0,
                                -2.5,
                                12345678901234.5,
                                12345678901235.5,
                                1234567890123455.0,
                                1234567890123465.0,
                                12345678901234550.0,
                                999999999999999.5,
                                99999999999999.95,
                                1e14,
                                1e15,
                                0.1,
                                1.0 / 3.0,
                                1e-7,
                                9.999999999999999e-8,
                                1e36,
                                9.99999999999999e35,
                                1e22,
                                1e23,
                                DBL_MAX,
                                1.7976931348623e308,
                                DBL_MIN,
                                DBL_TRUE_MIN,
                                1e-310,
                                5e-324,
                                HUGE_VAL,
                                -HUGE_VAL,
                                NAN};
  const size_t exact = values.size() - 3;
  for (size_t i = 0; i < exact; ++i) {
    const double v = values[i];
    values.push_back(std::nextafter(v, HUGE_VAL));
    values.push_back(std::nextafter(v, -HUGE_VAL));
    values.push_back(-v);
  }
  return values;
}

TEST(FormulaTokens, ReadBackIsWhatTheValueTextReadsAs) {
  std::vector<double> values = HardValues();
  std::mt19937_64 random(14);
  for (int k = 0; k < 200000; ++k) {
    const double v = std::bit_cast<double>(random());
    if (std::isfinite(v)) values.push_back(v);
  }
  // Every 15-digit halfway case between 1e14 and 2^53, with its neighbours.
  for (int k = 0; k < 20000; ++k) {
    const double n = double(100000000000000 + int64_t(random() % 800000000000000));
    for (double v : {n + 0.5, (n + 0.5) * 10.0})
      for (double w : {v, std::nextafter(v, 0.0), std::nextafter(v, HUGE_VAL)})
        values.push_back(w);
  }
  for (double v : values) {
    if (!std::isfinite(v)) continue;
    const std::string text = FormulaValueText(v);
    ASSERT_EQ(Bits(FormulaReadBack(v)), Bits(ReadFormulaNumber(text))) << text << " from " << v;
  }
}

// Random formulas of the plain grammar: numbers of every form, variables,
// signs, groups, functions and all five operators.
class TFormulaMaker {
public:
  TFormulaMaker(uint64_t seed, int inputs) : random_(seed), inputs_(inputs) {}

  std::string Make() {
    std::string f = Expression(0);
    // Blanks where they separate nothing.
    for (size_t i = 1; i < f.size(); ++i)
      if (Pick(12) == 0 && !Glues(f[i - 1]) && !Glues(f[i])) f.insert(i++, " ");
    return f;
  }

private:
  static bool Glues(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || c == '.'; }
  size_t Pick(size_t n) { return size_t(random_() % n); }

  std::string Expression(int depth) {
    std::string f = Term(depth, 2);
    for (size_t n = Pick(depth == 0 ? 6 : 3); n > 0; --n) {
      const char op = "^*/+-+-*"[Pick(8)];
      f += op;
      f += Term(depth, op == '+' || op == '-' ? 1 : 2);
    }
    return f;
  }

  std::string Term(int depth, size_t maxSigns) {
    std::string f;
    for (size_t n = Pick(4) == 0 ? 1 + Pick(maxSigns) : 0; n > 0; --n)
      f += "+-"[Pick(2)];
    const size_t kind = depth >= 4 ? Pick(2) : Pick(6);
    if (kind == 0) return f + "E" + std::to_string(Pick(size_t(inputs_)));
    if (kind == 1 || kind == 2) return f + Number();
    if (kind == 3) return f + "(" + Expression(depth + 1) + ")";
    static const char* const functions[] = {"SIN(", "COS(", "ABS(", "LOG(", "LN(", "INT("};
    return f + functions[Pick(6)] + Expression(depth + 1) + ")";
  }

  std::string Number() {
    static const char* const numbers[] = {"0",
                                          "1",
                                          "2",
                                          "3",
                                          "10",
                                          "0.5",
                                          ".5",
                                          "7.",
                                          "1E-3",
                                          "1E+2",
                                          "2E1",
                                          "1E22",
                                          "1E23",
                                          "1E300",
                                          "1E-300",
                                          "1E-320",
                                          "1.7976931348623E308",
                                          "3.14159265358979323846",
                                          "12345678901234.5",
                                          "1234567890123455",
                                          "999999999999999.5",
                                          "0.000000000000000000000000001",
                                          "00012.50"};
    if (Pick(3) == 0) return std::to_string(Pick(1000));
    return numbers[Pick(std::size(numbers))];
  }

  std::mt19937_64 random_;
  int inputs_;
};

TEST(FormulaTokens, GiveWhatTheTextRewritingGivesBitForBit) {
  const std::vector<double> hard = HardValues();
  std::mt19937_64 random(2024);
  auto value = [&]() -> double {
    switch (random() % 4) {
    case 0:
      return hard[random() % hard.size()];
    case 1:
      return double(int64_t(random() % 21) - 10);
    case 2:
      return std::ldexp(double(int64_t(random() % 2000001) - 1000000), int(random() % 80) - 60);
    default:
      return std::bit_cast<double>(random());
    }
  };
  constexpr int Inputs = 4;
  TFormulaMaker maker(7, Inputs);
  TFormulaTokens tokens;
  std::string substituted;
  int evaluated = 0, errors = 0;
  for (int k = 0; k < 9000; ++k) {
    const std::string formula = maker.Make();
    const std::vector<TFormulaPiece> pieces = CutFormula(formula);
    ASSERT_TRUE(tokens.Compile(pieces, Inputs)) << formula;
    for (int round = 0; round < 4; ++round) {
      double values[Inputs];
      for (double& v : values)
        v = value();
      SubstituteFormula(pieces, values, substituted);
      double byText = 0.0, byTokens = 0.0;
      const bool textOk = EvaluateFormula(substituted, byText);
      ASSERT_TRUE(tokens.TakeValues(values) || round > 0) << formula;
      const bool tokensOk = tokens.Evaluate(byTokens);
      ASSERT_EQ(tokensOk, textOk) << substituted;
      if (textOk) {
        ASSERT_EQ(Bits(byTokens), Bits(byText)) << substituted;
      }
      ++(textOk ? evaluated : errors);
    }
  }
  // Both kinds of outcome are well represented.
  EXPECT_GT(evaluated, 9000);
  EXPECT_GT(errors, 3000);
}

// What the text rewriting gives for the values, against the token path;
// false where the token path gives something else.
class TBothPaths {
public:
  TBothPaths(const std::string& formula, int inputs) : pieces_(CutFormula(formula)) {
    EXPECT_TRUE(tokens_.Compile(pieces_, inputs)) << formula;
  }
  ::testing::AssertionResult Agree(std::span<const double> values) {
    SubstituteFormula(pieces_, values, substituted_);
    double byText = 0.0, byTokens = 0.0;
    const bool textOk = EvaluateFormula(substituted_, byText);
    tokens_.TakeValues(values);
    const bool tokensOk = tokens_.Evaluate(byTokens);
    replays_ += tokens_.Replayed();
    if (tokensOk != textOk || (textOk && Bits(byTokens) != Bits(byText)))
      return ::testing::AssertionFailure()
             << substituted_ << (tokens_.Replayed() ? " replayed: " : " rewritten: ") << byTokens
             << " instead of " << (textOk ? FormulaValueText(byText) : "#");
    return ::testing::AssertionSuccess();
  }
  int Replays() const { return replays_; }

private:
  std::vector<TFormulaPiece> pieces_;
  TFormulaTokens tokens_;
  std::string substituted_;
  int replays_ = 0;
};

// Steps of a simulation: the values change, mostly keeping their signs, so
// that the trace of one step is replayed in the next; where a sign, a zero
// base or a failing operation differs, the rewriting takes over again.
TEST(FormulaTokens, ReplayGivesWhatTheTextRewritingGivesBitForBit) {
  const std::vector<double> hard = HardValues();
  std::mt19937_64 random(77);
  constexpr int Inputs = 3;
  TFormulaMaker maker(91, Inputs);
  int replays = 0, steps = 0;
  for (int k = 0; k < 3000; ++k) {
    const std::string formula = maker.Make();
    TBothPaths paths(formula, Inputs);
    double values[Inputs] = {};
    for (double& v : values)
      v = std::ldexp(double(int64_t(random() % 2001) - 1000), int(random() % 40) - 20);
    for (int step = 0; step < 16; ++step, ++steps) {
      for (double& v : values) {
        switch (random() % 8) {
        case 0:
          v = hard[random() % hard.size()];
          break;
        case 1:
          v = -v;
          break;
        case 2:
          v = std::bit_cast<double>(random());
          break;
        default: // a small change of the same sign
          v = std::isfinite(v) ? v * (1.0 + double(random() % 1000) * 1e-4) + (v < 0 ? -1e-3 : 1e-3) : 1.0;
        }
      }
      ASSERT_TRUE(paths.Agree(values)) << formula << " step " << step;
    }
    replays += paths.Replays();
  }
  EXPECT_GT(replays, steps / 4);
}

// The special values after every other value, so that each meets a trace made
// by another: signed zeros, infinities, NaN, subnormals, ties of the 15th
// digit, the ends of the exponent range.
TEST(FormulaTokens, ReplayMeetsSpecialValuesAsTheTextRewritingDoes) {
  std::vector<double> specials = {0.0,
                                  -0.0,
                                  HUGE_VAL,
                                  -HUGE_VAL,
                                  NAN,
                                  DBL_TRUE_MIN,
                                  DBL_MIN,
                                  DBL_MAX,
                                  1e-310,
                                  2.5,
                                  0.5,
                                  1.000000000000005,
                                  1e308,
                                  1e-308,
                                  1e-320,
                                  1.00000000000000049,
                                  999999999999999.5,
                                  3.0};
  const size_t n = specials.size();
  for (size_t i = 0; i < n; ++i)
    specials.push_back(-specials[i]);
  int replays = 0;
  for (const char* formula :
       {"E0*2+1", "SIN(E0)*2+E0^2/3-1", "E0/E1", "E0^E1", "-E0-E1", "E0-E1+E0*E1", "LOG(E0)+LN(E1)",
        "INT(E0)+ABS(E1)", "COS(E0/E1)^2", "(E0+E1)^-E1", "2*-E0+E1", "E0^0.5", "E1*1E308*10",
        "E0/1E-308/1E-10", "((E0))*2+(E1)", "-(E0)*-(-(E1))", "(-(E0+E1))^2-(E0-E1)"}) {
    TBothPaths paths(formula, 2);
    for (const double previous : specials)
      for (const double current : specials)
        for (const bool both : {false, true}) {
          const double first[2] = {previous, both ? current : 2.0};
          const double second[2] = {current, both ? previous : 2.0};
          ASSERT_TRUE(paths.Agree(first)) << formula;
          ASSERT_TRUE(paths.Agree(second)) << formula;
        }
    replays += paths.Replays();
  }
  EXPECT_GT(replays, 5000);
}

// At the bounds of work, depth and text length the trace of a formula just
// within them replays, and one just beyond them gives "#" on every step.
TEST(FormulaTokens, ReplayKeepsTheBounds) {
  auto sum = [](int terms) {
    std::string f = "E0";
    for (int k = 1; k < terms; ++k)
      f += "+E0";
    return f;
  };
  auto powers = [](int n) {
    std::string f = "E0";
    for (int k = 1; k < n; ++k)
      f += "^E0";
    return f;
  };
  // The first count whose formula has no value for input 1.
  auto firstFailing = [](int low, int high, const std::function<std::string(int)>& make) {
    while (low < high) {
      const int middle = low + (high - low) / 2;
      double value = 0.0;
      const double one = 1.0;
      std::string substituted;
      SubstituteFormula(CutFormula(make(middle)), {&one, 1}, substituted);
      if (EvaluateFormula(substituted, value))
        low = middle + 1;
      else
        high = middle;
    }
    return low;
  };
  const std::function<std::string(int)> makers[] = {
      sum, powers, [](int n) { return "E0*2+1" + std::string(size_t(n), ' '); }};
  const int ranges[][2] = {{300, 900}, {2, 400}, {60000, 70000}};
  for (size_t m = 0; m < std::size(makers); ++m) {
    const int limit = firstFailing(ranges[m][0], ranges[m][1], makers[m]);
    ASSERT_LT(limit, ranges[m][1]);
    for (const int count : {limit - 1, limit}) {
      TBothPaths paths(makers[m](count), 1);
      // Near 1, where a tower of powers neither overflows nor vanishes.
      for (const double e0 : {1.0, 1.000001, 1.0000000000000002, 0.999999, 1.000002})
        EXPECT_TRUE(paths.Agree({&e0, 1})) << count;
      EXPECT_EQ(paths.Replays(), count < limit ? 4 : 0) << count;
    }
  }
}

// The rank order written as a plain descent over the formula, independent of
// the rewriting: an operation's operands are the values of the terms next to
// it, every result is cut to what its value text reads back as, and a sign in
// front of a group or variable is applied to the group's value. Where the
// rewriting writes "-" before a negative value, the two fold into "+" (as in
// any sum: 1-(-2)+3 is 1+2+3); the rank of "+" above "-" applies to the
// folded operators.
class TReference {
public:
  TReference(std::string text, std::span<const double> inputs) : inputs_(inputs) {
    std::erase(text, ' ');
    s_ = std::move(text);
  }

  // False where the formula gives "#".
  bool Evaluate(double& value) {
    if (LoneNumberInGroup(value)) return true;
    value = Sum();
    return ok_ && at_ == s_.size();
  }

private:
  char Peek() const { return at_ < s_.size() ? s_[at_] : '\0'; }
  static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
  double Fail() {
    ok_ = false;
    return 0.0;
  }
  // A computed value as its value text reads back; "#" when there is none.
  double Written(double v) {
    const double back = std::isfinite(v) ? FormulaReadBack(v) : v;
    return std::isfinite(back) ? back : Fail();
  }
  // Signs in a row: true when they make a minus.
  bool Signs() {
    bool minus = false;
    for (; Peek() == '+' || Peek() == '-'; ++at_)
      minus ^= Peek() == '-';
    return minus;
  }
  size_t NumberLength(size_t i) const {
    const size_t start = i;
    while (i < s_.size() && (IsDigit(s_[i]) || s_[i] == '.'))
      ++i;
    if (i == start) return 0;
    if (i < s_.size() && s_[i] == 'E') {
      size_t j = i + 1;
      if (j < s_.size() && (s_[j] == '+' || s_[j] == '-')) ++j;
      if (j < s_.size() && IsDigit(s_[j])) {
        while (j < s_.size() && IsDigit(s_[j]))
          ++j;
        i = j;
      }
    }
    return i - start;
  }

  // A whole formula that is one signed number in parentheses gives that
  // number as read, without writing it (so "(-0)" keeps its sign).
  bool LoneNumberInGroup(double& value) {
    if (s_.size() < 3 || s_.front() != '(' || s_.back() != ')') return false;
    at_ = 1;
    const bool minus = Signs();
    const size_t length = NumberLength(at_);
    if (length == 0 || at_ + length + 1 != s_.size()) {
      at_ = 0;
      return false;
    }
    value = ReadFormulaNumber(s_.substr(at_, length));
    if (minus) value = -value;
    return std::isfinite(value);
  }

  // Differences of sums; the first term keeps its sign, a later term's sign
  // folds into the operator before it.
  double Sum() {
    const bool minus = Signs();
    const double first = Quotient();
    std::vector<std::pair<bool, double>> rest; // (is a difference, magnitude)
    while (Peek() == '+' || Peek() == '-') {
      bool difference = Peek() == '-';
      ++at_;
      difference ^= Signs();
      double v = Quotient();
      if (v < 0.0) {
        difference = !difference;
        v = -v;
      }
      rest.emplace_back(difference, v);
    }
    size_t k = 0;
    double result = minus ? -first : first;
    for (; k < rest.size() && !rest[k].first; ++k)
      result = Written(result + rest[k].second);
    while (k < rest.size()) {
      double run = rest[k++].second;
      for (; k < rest.size() && !rest[k].first; ++k)
        run = Written(run + rest[k].second);
      result = Written(result - run);
    }
    return result;
  }
  // "*" ranks above "/".
  double Quotient() {
    double a = Product(false);
    while (Peek() == '/') {
      ++at_;
      const double b = Product(true);
      a = b == 0.0 ? Fail() : Written(a / b);
    }
    return a;
  }
  double Product(bool signed_) {
    double a = Factor(signed_);
    while (Peek() == '*') {
      ++at_;
      a = Written(a * Factor(true));
    }
    return a;
  }
  double Factor(bool signed_) {
    const bool minus = signed_ && Signs();
    const double p = Power();
    return minus ? -p : p;
  }
  // Powers group from the right; a sign before the base is outside the power.
  double Power() {
    const double a = Atom();
    if (Peek() != '^') return a;
    ++at_;
    const double b = Factor(true);
    if (a == 0.0) return 0.0;
    if (a > 0.0) return Written(std::exp(std::log(a) * b));
    if (b != std::trunc(b)) return Fail();
    if (std::fabs(b) > 1024) return Written(std::pow(a, b));
    double p = 1.0;
    for (double k = 0; k < std::fabs(b); ++k)
      p *= a;
    return Written(b < 0 ? 1.0 / p : p);
  }
  double Atom() {
    const char c = Peek();
    if (c == '(') {
      ++at_;
      const double v = Sum();
      if (Peek() != ')') return Fail();
      ++at_;
      return Written(v);
    }
    if (c == 'E' && IsDigit(s_[at_ + 1])) {
      size_t index = 0;
      for (++at_; IsDigit(Peek()); ++at_)
        index = index * 10 + size_t(Peek() - '0');
      if (index >= inputs_.size()) return Fail();
      return Written(inputs_[index]);
    }
    if (IsDigit(c) || c == '.') {
      const size_t length = NumberLength(at_);
      const double v = ReadFormulaNumber(s_.substr(at_, length));
      at_ += length;
      return std::isfinite(v) ? v : Fail();
    }
    static const char* const names[] = {"SIN(", "COS(", "ABS(", "LOG(", "LN(", "INT("};
    for (size_t kind = 0; kind < std::size(names); ++kind) {
      if (s_.compare(at_, std::strlen(names[kind]), names[kind]) != 0) continue;
      at_ += std::strlen(names[kind]);
      const double x = Sum();
      if (Peek() != ')') return Fail();
      ++at_;
      if ((kind == 3 || kind == 4) && !(x > 0.0)) return Fail();
      const double y = kind == 0   ? std::sin(x)
                       : kind == 1 ? std::cos(x)
                       : kind == 2 ? std::fabs(x)
                       : kind == 3 ? std::log(x) / std::log(10.0)
                       : kind == 4 ? std::log(x)
                                   : std::trunc(x);
      return Written(y);
    }
    return Fail();
  }

  std::string s_;
  std::span<const double> inputs_;
  size_t at_ = 0;
  bool ok_ = true;
};

// The formula with each variable written as the shortest literal number that
// reads as the value's text does; a negative one in parentheses, as a
// variable keeps its sign under a power and a leading minus.
std::string WithLiterals(const std::vector<TFormulaPiece>& pieces, std::span<const double> values) {
  std::string out;
  for (const TFormulaPiece& piece : pieces) {
    if (piece.Input < 0) {
      out += piece.Text;
      continue;
    }
    const double given = values[size_t(piece.Input)];
    const double v = std::isfinite(given) ? FormulaReadBack(given) : given;
    if (!std::isfinite(v)) {
      out += "1E999"; // no number: "#", as the value text's "#"
      continue;
    }
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(v));
    std::string number(buffer, end);
    for (char& c : number)
      if (c == 'e') c = 'E';
    out += v < 0.0 ? "(-" + number + ")" : number;
  }
  return out;
}

// Every formula over inputs gives what the same formula over literal numbers
// gives, and both what the plain descent gives; on both paths, bit for bit.
TEST(Formula, InputsGiveWhatLiteralsAndTheRankOrderGive) {
  struct Case {
    const char* formula;
    std::vector<double> inputs;
    double result;
  };
  const Case cases[] = {
      {"-E0+E1", {-2, 3}, 5}, {"-E0+1", {-5}, 6},    {"E0^2", {-3}, 9},    {"-E0^2", {-3}, -9},
      {"1-E0+3", {-2}, 6},    {"+2+3", {}, 5},       {"-(-2)+3", {}, 5},   {"(+2+3)*2", {}, 10},
      {"+2*3+1", {}, 7},      {"E0-E1", {3, -2}, 5}, {"2*-E0+1", {-3}, 7}, {"-E0-E1+E0", {-1, 2}, -2},
      {"5-3+1", {}, 1},       {"1-5+2", {}, -6},
  };
  TFormulaTokens tokens;
  std::string substituted;
  for (const Case& c : cases) {
    const std::vector<TFormulaPiece> pieces = CutFormula(c.formula);
    SubstituteFormula(pieces, c.inputs, substituted);
    double byText = 0.0, byTokens = 0.0, byReference = 0.0;
    EXPECT_TRUE(EvaluateFormula(substituted, byText)) << c.formula;
    EXPECT_EQ(byText, c.result) << c.formula;
    ASSERT_TRUE(tokens.Compile(pieces, int(c.inputs.size()))) << c.formula;
    tokens.TakeValues(c.inputs);
    EXPECT_TRUE(tokens.Evaluate(byTokens)) << c.formula;
    EXPECT_EQ(byTokens, c.result) << c.formula;
    EXPECT_TRUE(TReference(c.formula, c.inputs).Evaluate(byReference)) << c.formula;
    EXPECT_EQ(byReference, c.result) << c.formula;
  }
  EXPECT_EQ(Value("COS(--0+981)"), Value("COS(981)"));
  EXPECT_EQ(Value("2^3^-1"), Value("2^(3^(-1))"));
  EXPECT_EQ(Value("2^-3^-1+1"), Value("2^(-(3^(-1)))+1"));

  std::mt19937_64 random(31);
  auto value = [&]() -> double {
    switch (random() % 6) {
    case 0:
      return double(int64_t(random() % 21) - 10);
    case 1:
      return double(int64_t(random() % 2001) - 1000) / 8;
    case 2:
      return std::ldexp(double(int64_t(random() % 2000001) - 1000000), int(random() % 80) - 60);
    case 3:
      return (random() % 2 ? 1 : -1) * std::pow(10.0, double(int(random() % 600) - 300));
    case 4:
      return std::array<double, 7>{0.0, -0.0, HUGE_VAL, -HUGE_VAL, NAN, DBL_MAX, -DBL_MAX}[random() % 7];
    default:
      return std::bit_cast<double>(random());
    }
  };
  constexpr int Inputs = 4;
  TFormulaMaker maker(41, Inputs);
  TFormulaTokens literalTokens;
  int evaluated = 0, errors = 0;
  for (int k = 0; k < 12000; ++k) {
    const std::string formula = maker.Make();
    const std::vector<TFormulaPiece> pieces = CutFormula(formula);
    ASSERT_TRUE(tokens.Compile(pieces, Inputs)) << formula;
    double values[Inputs];
    for (double& v : values)
      v = value();
    const std::string literal = WithLiterals(pieces, values);
    SubstituteFormula(pieces, values, substituted);
    double byText = 0.0, byTokens = 0.0, byLiteral = 0.0, byLiteralTokens = 0.0, byReference = 0.0;
    const bool textOk = EvaluateFormula(substituted, byText);
    tokens.TakeValues(values);
    const bool tokensOk = tokens.Evaluate(byTokens);
    const bool literalOk = EvaluateFormula(literal, byLiteral);
    ASSERT_TRUE(literalTokens.Compile(CutFormula(literal), 0)) << literal;
    literalTokens.TakeValues({});
    const bool literalTokensOk = literalTokens.Evaluate(byLiteralTokens);
    const bool referenceOk = TReference(formula, values).Evaluate(byReference);
    ASSERT_EQ(textOk, referenceOk) << substituted;
    ASSERT_EQ(tokensOk, referenceOk) << substituted;
    ASSERT_EQ(literalOk, referenceOk) << literal;
    ASSERT_EQ(literalTokensOk, referenceOk) << literal;
    if (referenceOk) {
      ASSERT_EQ(Bits(byText), Bits(byReference)) << substituted;
      ASSERT_EQ(Bits(byTokens), Bits(byReference)) << substituted;
      ASSERT_EQ(Bits(byLiteral), Bits(byReference)) << literal;
      ASSERT_EQ(Bits(byLiteralTokens), Bits(byReference)) << literal;
    }
    ++(referenceOk ? evaluated : errors);
  }
  EXPECT_GT(evaluated, 4000);
  EXPECT_GT(errors, 1000);
}

// The hand-picked cases of the rank order, through the token path.
TEST(FormulaTokens, FollowTheRankOrder) {
  const char* formulas[] = {"2+3*4",     "8/2*4",       "5-3+1",         "1-5+2",  "1-2-3", "-1-2",
                            "2^3^2",     "2^-1",        "(-8)^(1/3)",    "(-2)^3", "0^-1",  "2*-3",
                            "-2^2",      "LOG(100)",    "LN(0)",         "1/0",    "+2+3",  "-(-2)",
                            "1E-3*1000", "1/3*3",       "ABS(SIN(0)-2)", "--2",    "2+-3",  "2^3^-1^2",
                            "-0*1",      "COS(SIN(1))", "INT(-2.7)+-E0", "E0^E0",  "(E0)",  "-E0-E0"};
  TFormulaTokens tokens;
  std::string substituted;
  for (const char* formula : formulas) {
    for (double e0 : {0.0, -0.0, 2.0, -3.0, 0.5, 1e300}) {
      const std::vector<TFormulaPiece> pieces = CutFormula(formula);
      ASSERT_TRUE(tokens.Compile(pieces, 1)) << formula;
      SubstituteFormula(pieces, {&e0, 1}, substituted);
      double byText = 0.0, byTokens = 0.0;
      const bool textOk = EvaluateFormula(substituted, byText);
      tokens.TakeValues({&e0, 1});
      EXPECT_EQ(tokens.Evaluate(byTokens), textOk) << substituted;
      if (textOk) {
        EXPECT_EQ(Bits(byTokens), Bits(byText)) << substituted;
      }
    }
  }
}

// The text rewriting's bounds on work, depth and text length, met exactly:
// the token path gives "#" from the same formula on.
TEST(FormulaTokens, MeetTheBoundsWhereTheTextRewritingMeetsThem) {
  TFormulaTokens tokens;
  std::string substituted;
  const double e0 = 1.0;
  // Whether the text path gives a value; the token path must agree.
  auto evaluates = [&](const std::string& formula) {
    const std::vector<TFormulaPiece> pieces = CutFormula(formula);
    EXPECT_TRUE(tokens.Compile(pieces, 1));
    SubstituteFormula(pieces, {&e0, 1}, substituted);
    double byText = 0.0, byTokens = 0.0;
    const bool textOk = EvaluateFormula(substituted, byText);
    tokens.TakeValues({&e0, 1});
    EXPECT_EQ(tokens.Evaluate(byTokens), textOk) << formula.size() << " characters";
    if (textOk) {
      EXPECT_EQ(Bits(byTokens), Bits(byText));
    }
    return textOk;
  };
  // The first count in [low, high) that `make` turns into a formula without a value.
  auto firstFailing = [&](int low, int high, const std::function<std::string(int)>& make) {
    const int first = low;
    while (low < high) {
      const int middle = low + (high - low) / 2;
      if (evaluates(make(middle)))
        low = middle + 1;
      else
        high = middle;
    }
    if (low > first) evaluates(make(low - 1));
    return low;
  };
  // Work: a long sum, then blanks, each of which costs one character.
  auto sum = [](int terms, int blanks) {
    std::string f = "E0";
    for (int k = 1; k < terms; ++k)
      f += "+E0";
    return f + std::string(size_t(blanks), ' ');
  };
  const int terms = firstFailing(300, 900, [&](int n) { return sum(n, 0); });
  ASSERT_LT(terms, 900);
  EXPECT_LT(firstFailing(0, 30000, [&](int n) { return sum(terms - 1, n); }), 30000);
  // Depth: powers group from the right.
  EXPECT_LT(firstFailing(2, 400,
                         [](int n) {
                           std::string f = "E0";
                           for (int k = 1; k < n; ++k)
                             f += "^E0";
                           return f;
                         }),
            400);
  // Length: one text longer than the working limit.
  EXPECT_LT(firstFailing(60000, 70000, [](int n) { return "E0" + std::string(size_t(n), ' '); }), 70000);
}

TEST(FormulaTokens, FormulasOutsideThePlainGrammarKeepTheText) {
  for (const char* formula :
       {"",    "X+1", "E0E1", "E0.5", "2(3)", "(2)3", "1 2",   "1---2", "1+--2", "SIN 1", "SIN (1)", "1E",
        "1E+", ".",   "(1+2", "1+2)", "#",    "E3+1", "2E0E0", "1+",    "*2",    "SINE0", "E0 E0",   "1;2"}) {
    TFormulaTokens tokens;
    EXPECT_FALSE(tokens.Compile(CutFormula(formula), 3)) << formula;
  }
}

// A step evaluates when the text of a value changes, not when a value changes
// beyond the 15 digits of its text; the same on both paths.
TEST(FormulaTokens, ComponentEvaluatesOnlyWhenAValueTextChanges) {
  for (const char* formula : {"E0*2", "E0*2+X"}) {
    auto formel = std::make_unique<TBTFormel>();
    formel->SetFormula(QLatin1String(formula));
    Extended input = 1.0L;
    formel->InputCells[0] = &input;
    formel->Reset();
    formel->Calculate();
    EXPECT_EQ(formel->OutputCells[0], 2.0L) << formula;
    formel->OutputCells[0] = -1.0L;
    input = 1.0L + 0x1p-52L;
    formel->Calculate();
    EXPECT_EQ(formel->OutputCells[0], -1.0L) << formula;
    input = 1.00000000000001L;
    formel->Calculate();
    EXPECT_EQ(double(formel->OutputCells[0]), 2.00000000000002) << formula;
    input = NAN;
    formel->Calculate();
    EXPECT_EQ(formel->OutputCells[0], 0.0L) << formula;
    formel->OutputCells[0] = -1.0L;
    input = HUGE_VALL; // "#" again
    formel->Calculate();
    EXPECT_EQ(formel->OutputCells[0], -1.0L) << formula;
  }
}

} // namespace
