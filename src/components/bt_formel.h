// The formula component: one analog output computed from up to 16 analog
// inputs E0.. by a formula the user types.
#pragma once

#include "components/formula.h"
#include "core/grundbt.h"

#include <string>
#include <vector>

class TBTFormel final : public TGrundBT {
public:
  TBTFormel();
  const char* ClassName() const override;
  void Paint(TCanvas& canvas) override;
  void Calculate() override;
  void Reset() override;
  void SetInputNames() override;
  void SetOutputNames() override;
  void SaveToStream(TWriter& writer) override;
  void LoadFromStream(TReader& reader, int fileVersion) override;
  void CheckRecord(int inputs, int outputs, int64_t recordAt) const override;
  void EditProperties() override;
  QString GetInfoText() const override;

  const QString& FormelText() const { return formelText_; }
  // Takes the formula as the dialog stores it: upper case, "," read as ".".
  void SetFormula(const QString& text);

private:
  void CutAtVariables();
  QString formelText_;
  // The formula cut at its variables, so a step substitutes without parsing.
  std::vector<TFormulaPiece> pieces_;
  std::string substituted_, lastSubstituted_;
  // The token path, made for this many inputs; -1: not yet.
  TFormulaTokens tokens_;
  int tokenInputs_ = -1;
};

void RegisterFormelClasses();
