// Substitution of the inputs into the formula, evaluation only when the
// substituted text changed, symbol, record and dialog of the formula component.
#include "components/bt_formel.h"

#include "components/bt_labelled.h"
#include "components/bt_pattern.h"
#include "components/dialogs_signal.h"
#include "components/formula.h"
#include "core/registry.h"
#include "platform/stream.h"

#include <algorithm>
#include <span>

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

} // namespace

TBTFormel::TBTFormel() { ApplyTypeInfo(*this, FormelInfo); }
const char* TBTFormel::ClassName() const { return FormelInfo.ClassName; }

void TBTFormel::SetInputNames() { LabelPins(Inputs, "E*", false); }
void TBTFormel::SetOutputNames() { LabelPins(Outputs, "A", false); }

// Stores the text upper-cased with every "," turned into ".", so "e0*1,5" is kept as "E0*1.5".
// FormelText, the saved record and the info text all show this form.
void TBTFormel::SetFormula(const QString& text) {
  formelText_ = text.toUpper().replace(QLatin1Char(','), QLatin1Char('.'));
  CutAtVariables();
}

void TBTFormel::CutAtVariables() {
  // Normalises again because LoadFromStream keeps the stored text as it is. The pieces are
  // therefore always cut from the normalised form.
  pieces_ = CutFormula(formelText_.toUpper().replace(QLatin1Char(','), QLatin1Char('.')).toStdString());
  // Forces the next Calculate to compile new tokens for the new pieces.
  tokenInputs_ = -1;
}

// The token path gives what the text path gives, without writing texts;
// formulas outside its grammar are substituted and rewritten as text.
void TBTFormel::Calculate() {
  // Only the first min(InputCount, 16) entries are filled. The span below covers exactly those.
  double values[MaxFormulaInputs];
  for (int i = 0; i < InputCount && i < MaxFormulaInputs; ++i)
    values[i] = double(GetInputValue(i));
  // Clamping turns a negative count into an empty span and caps a larger one at 16.
  const std::span<const double> inputs(values, size_t(std::clamp(InputCount, 0, MaxFormulaInputs)));
  // Tokens are rebuilt whenever the input count differs from the one they were compiled for.
  // Clearing lastSubstituted_ makes the text path evaluate again even if it produces the same
  // text.
  if (tokenInputs_ != InputCount) {
    tokens_.Compile(pieces_, int(inputs.size()));
    tokenInputs_ = InputCount;
    lastSubstituted_.clear();
  }
  double value = 0.0;
  if (tokens_.Ready()) {
    // If TakeValues refuses the inputs, the step ends without writing, and the output keeps its
    // previous value.
    if (!tokens_.TakeValues(inputs)) return;
    if (!tokens_.Evaluate(value)) value = 0.0;
    SetOutputValue(0, value);
    return;
  }
  SubstituteFormula(pieces_, inputs, substituted_);
  // Empty or unchanged substituted text leaves the output as it is, so parsing runs only when an
  // input changes the text.
  if (substituted_.empty() || substituted_ == lastSubstituted_) return;
  if (!EvaluateFormula(substituted_, value)) value = 0.0;
  // Stored even when evaluation failed, so failing text is not evaluated again on every step.
  lastSubstituted_ = substituted_;
  SetOutputValue(0, value);
}

void TBTFormel::Reset() {
  // Forces the first step after a reset to evaluate on the text path.
  lastSubstituted_.clear();
  tokens_.ForgetValues();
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
