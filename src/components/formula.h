// The formula evaluator: it rewrites the formula text one operation at a time,
// writing every intermediate result back as a 23-character value text, until
// one number is left. The rank order and the 15-digit cut of intermediate
// results follow from that. Texts come from users and files, so any text gives
// a value text or "#", within bounded depth, time and memory.
#pragma once

#include <QString>
#include <string>
#include <string_view>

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

// What is wrong with a formula for a component with `inputs` inputs, in the
// current Language; empty when it is fine (an empty formula is).
QString CheckFormula(const QString& formula, int inputs);
