// Substitution of the inputs into the formula, evaluation only when the
// substituted text changed, symbol, record and dialog of the formula component.
#include "components/bt_formel.h"

#include "components/bt_labelled.h"
#include "components/bt_pattern.h"
#include "components/dialogs_signal.h"
#include "components/formula.h"
#include "core/registry.h"
#include "platform/stream.h"

namespace {

constexpr int MaxFormulaInputs = 16;

constexpr TTypeInfo FormelInfo{.ClassName = "TBTFormel",
                               .Prefix = "FRM",
                               .Caption = "Formel\runiversell",
                               .CaptionEn = "Formula",
                               .Inputs = 1,
                               .Outputs = 1,
                               .HelpContext = 18500,
                               .HasDialog = true};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

TBTFormel::TBTFormel() { ApplyTypeInfo(*this, FormelInfo); }
const char* TBTFormel::ClassName() const { return FormelInfo.ClassName; }

void TBTFormel::SetInputNames() { LabelPins(Inputs, "E*", false); }
void TBTFormel::SetOutputNames() { LabelPins(Outputs, "A", false); }

void TBTFormel::SetFormula(const QString& text) {
  formelText_ = text.toUpper().replace(QLatin1Char(','), QLatin1Char('.'));
  CutAtVariables();
}

// A variable is "E" with digits, unless the "E" follows a digit or "." and so
// is the exponent of a number ("2E1" is 20).
void TBTFormel::CutAtVariables() {
  pieces_.clear();
  const std::string f = formelText_.toUpper().replace(QLatin1Char(','), QLatin1Char('.')).toStdString();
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
    if (!literal.empty()) pieces_.push_back({std::move(literal), -1});
    literal.clear();
    pieces_.push_back({f.substr(i, end - i), index});
    i = end;
  }
  if (!literal.empty()) pieces_.push_back({std::move(literal), -1});
}

// A negative value goes in parentheses, so that it keeps its sign under a
// power and a leading minus ("E0^2" and "-E0" with E0 < 0).
void TBTFormel::Calculate() {
  substituted_.clear();
  for (const TPiece& piece : pieces_) {
    if (piece.Input < 0 || piece.Input >= InputCount) {
      substituted_ += piece.Text;
      continue;
    }
    const double value = double(GetInputValue(piece.Input));
    if (value < 0.0) substituted_ += '(';
    AppendFormulaValueText(substituted_, value);
    if (value < 0.0) substituted_ += ')';
  }
  if (substituted_.empty() || substituted_ == lastSubstituted_) return;
  double value = 0.0;
  if (!EvaluateFormula(substituted_, value)) value = 0.0;
  lastSubstituted_ = substituted_;
  SetOutputValue(0, value);
}

void TBTFormel::Reset() {
  lastSubstituted_.clear();
  SetOutputValue(0, 0.0L);
}

void TBTFormel::Paint(TCanvas& canvas) {
  TGrundBT::Paint(canvas);
  const bool single = InputCount == 1;
  PaintBodyText(*this, canvas, QStringLiteral("F"), single ? 52 : 80,
                single ? QPoint(-18, -38) : QPoint(-20, -50));
}

void TBTFormel::SaveToStream(TWriter& writer) {
  TGrundBT::SaveToStream(writer);
  writer.WriteString(formelText_);
}

void TBTFormel::CheckRecord(int inputs, int outputs, int64_t recordAt) const {
  CheckPinCounts(*this, inputs, outputs, 1, MaxFormulaInputs, 1, recordAt);
}

void TBTFormel::LoadFromStream(TReader& reader, int fileVersion) {
  TGrundBT::LoadFromStream(reader, fileVersion);
  // Kept as stored, so the record writes back unchanged.
  formelText_ = reader.ReadString();
  CutAtVariables();
}

void TBTFormel::EditProperties() {
  int inputs = InputCount;
  QString formula = formelText_;
  if (!EditFormula(inputs, formula)) return;
  SetInputCount(inputs);
  SetFormula(formula);
}

QString TBTFormel::GetInfoText() const {
  QString text = TGrundBT::GetInfoText();
  if (!formelText_.isEmpty()) text += QLatin1Char('\r') + formelText_;
  return text;
}

void RegisterFormelClasses() { RegisterClass<TBTFormel>(); }
