// The formula evaluator: it rewrites the formula text one operation at a time,
// writing every intermediate result back as a 23-character value text, until
// one number is left. The rank order and the 15-digit cut of intermediate
// results follow from that. Texts come from users and files, so any text gives
// a value text or "#", within bounded depth, time and memory.
#pragma once

#include <QString>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The error result of the evaluator.
inline constexpr std::string_view FormulaError = "#";

// Sign (blank or "-"), d.dddddddddddddd, "E", exponent sign and four digits.
std::string FormulaValueText(double value);
// Appends the value text; a value no value text can hold (infinite, NaN)
// appends "#", which makes the formula give "#".
void AppendFormulaValueText(std::string& out, double value);
// The value of a formula text (upper case, "." as decimal point), or "#".
std::string FormelBerechnen(std::string_view formula);
// The value that FormelBerechnen's text reads as; false where it gives "#".
bool EvaluateFormula(std::string_view formula, double& value);
// The text between the first `prefix` (which ends with "(") and the ")" that
// closes it; "#" when the parentheses never balance.
std::string FunktionsArgument(std::string_view prefix, std::string_view text);
// Removes blanks and folds the sign pairs "++", "+-", "-+", "--" in that order.
void FormelNormalisieren(std::string& text);
// The operand left and right of the first `op` in `text`; "#" when its
// parentheses don't balance.
std::string LinkerOperand(char op, std::string_view text);
std::string RechterOperand(char op, std::string_view text);
// Replaces the first occurrence of `from`; no change when there is none.
void ErsetzeErstes(std::string& text, std::string_view from, std::string_view to);
// Reads the number a text begins with (blanks first are skipped) to 15
// significant digits, as the evaluator reads operands; 0 when it doesn't begin
// like a number.
double ReadFormulaNumber(std::string_view text);

// A formula cut at its variables E0..E15: literal pieces and variables.
struct TFormulaPiece {
  std::string Text; // literal text, or the variable's name
  int Input = -1;   // the variable's input, -1 for literal text
};
// Cuts an upper-case formula; an "E" after a digit or "." is the exponent of
// a number ("2E1" is 20), not a variable.
std::vector<TFormulaPiece> CutFormula(std::string_view formula);
// The formula with the value text of values[i] for every variable Ei with i
// below values.size(); a negative value goes in parentheses, so that it keeps
// its sign under a power and a leading minus ("E0^2" and "-E0"). Other
// variables stay as written.
void SubstituteFormula(const std::vector<TFormulaPiece>& pieces, std::span<const double> values,
                       std::string& out);
// What the value text of a finite value reads back as, without the text.
double FormulaReadBack(double value);

// A formula in the plain grammar (numbers, variables, the five operators,
// signs, parentheses and the functions) cut into tokens once. Evaluating runs
// the same rewrite rules on the tokens, holding every number as the value its
// text reads back as, so it gives bit for bit what the text rewriting gives on
// the substituted text, without writing and reading texts. Formulas outside
// that grammar keep the text rewriting.
//
// A run that gives a value leaves the operations it did as a trace. The
// rewriting's course depends on the values only through which of them are
// negative (a "-" token) and which power bases are 0 (a "(0)" token), so the
// next evaluation replays the trace over doubles while those stay as traced,
// and rewrites again where one differs or an operation fails.
class TFormulaTokens {
public:
  TFormulaTokens();
  // Takes the formula for `inputs` inputs; false outside the plain grammar.
  bool Compile(const std::vector<TFormulaPiece>& pieces, int inputs);
  bool Ready() const { return ready_; }
  // Takes the inputs' values; false when their value texts are the ones
  // taken last, so the substituted text is unchanged.
  bool TakeValues(std::span<const double> values);
  void ForgetValues() { taken_ = false; }
  // EvaluateFormula on the substituted text of the values taken last.
  bool Evaluate(double& value);
  // Whether the last Evaluate replayed the trace instead of rewriting.
  bool Replayed() const { return replayed_; }

  struct TToken {
    char Kind;     // 'n' number, 'v' variable, a sign, operator or parenthesis, a function
    int Length;    // characters of its text
    double Value;  // a number's value as read back; a variable's input
    int Slot = -1; // a number's place among the traced values
  };

private:
  // One traced operation: its result's magnitude goes to the next slot.
  struct TStep {
    char Kind;             // an operator, a function, or 'c': a group's value written again
    bool NegateA, NegateB; // the operands are the slots' values with these signs
    bool Negative;         // the result as traced: below 0
    bool Zero;             // a power whose base was 0
    int A, B;
  };
  bool Rewrite(double& value);
  void DropPlainGroups();
  bool Replay(double& value);
  int Record(char kind, int a, bool negateA, int b, bool negateB, double result, bool zero = false);
  void Source(int slot, bool negate) {
    lastSlot_ = slot;
    lastNegate_ = negate;
  }
  bool Run(int depth, const TToken* text, size_t count, double& result);
  bool Operand(int depth, const TToken* text, size_t count, double& value);
  bool Spend(const TToken* text, size_t count);
  bool Functions(int depth);
  bool Binary(int depth, char symbol);
  bool Groups(int depth);
  bool SumsOrDifferences(int depth, char symbol);

  bool ready_ = false, taken_ = false;
  std::vector<TToken> tokens_; // variables as 'v'
  size_t literalLength_ = 0;   // characters of the literal pieces, blanks included
  std::vector<int> inputs_;    // the inputs the formula uses
  double values_[16] = {};     // each input's value as its value text reads back; non-finite: +-inf
  bool takenFinite_ = true;    // all of them finite
  uint32_t takenNegative_ = 0; // those below 0
  int64_t work_ = 0;           // characters the text rewriting would scan, left
  std::vector<std::vector<TToken>> levels_; // the working text of each depth
  std::vector<TToken> top_, replacement_;
  // Slots: the 16 inputs' magnitudes, the literal numbers, then the steps' results.
  std::vector<double> slots_;
  size_t firstStepSlot_ = 16;
  std::vector<TStep> trace_;
  bool traced_ = false, replayed_ = false, traceSound_ = false;
  uint32_t negativeInputs_ = 0;         // as traced
  int lastSlot_ = -1, resultSlot_ = -1; // the slot the last operand's value came from
  bool lastNegate_ = false, resultNegate_ = false;
};

// What is wrong with a formula for a component with `inputs` inputs, in the
// current Language; empty when it is fine (an empty formula is).
QString CheckFormula(const QString& formula, int inputs);
