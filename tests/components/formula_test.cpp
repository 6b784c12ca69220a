// The rewriting evaluator: the results its rank order gives, the value texts,
// the errors, and texts that must neither crash, hang nor exhaust memory.
#include "components/formula.h"

#include "component_fixture.h"

#include <QDir>
#include <QFile>
#include <cmath>
#include <gtest/gtest.h>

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
    else
      EXPECT_EQ(ReadFormulaNumber(r), std::stod(c.result)) << c.formula << " gave " << r;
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
      {"E3+1", 3, "E3 is not a variable of this component (E0 ... E2)."},
      {"X+1", 1, "\"X\" at position 1 is neither a variable nor a function."},
      {"1+*2", 1, "An operand is missing at position 3."},
      {"2(3)", 1, "An operator is missing at position 2."},
      {"SIN 1", 1, "\"(\" is missing after SIN."},
      {"1;2", 1, "An operator is missing at position 2."},
      {"1+;", 1, "The character \";\" at position 3 is not allowed."},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CheckFormula(QLatin1String(c.formula), c.inputs), QLatin1String(c.problem)) << c.formula;
}

} // namespace
