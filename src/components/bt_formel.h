// The formula component: one analog output computed from up to 16 analog
// inputs E0.. by a formula the user types.
#pragma once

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
  // The formula cut at its variables, so a step substitutes without parsing.
  struct TPiece {
    std::string Text; // literal text, or the variable's name
    int Input = -1;   // the variable's input, -1 for literal text
  };
  QString formelText_;
  std::vector<TPiece> pieces_;
  std::string substituted_, lastSubstituted_;
};

void RegisterFormelClasses();
