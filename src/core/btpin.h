// A macro pin: stands on a macro's inner board for the outer pin of the same number.
#pragma once

#include "core/grundbt.h"

class TBTPin final : public TGrundBT {
public:
  TBTPin();
  const char* ClassName() const override { return "TBTPin"; }

  void SetInputNames() override;
  void SetOutputNames() override;
  void Paint(TCanvas& canvas) override;
  void Calculate() override;
  void EditProperties() override;
  void DrawPinStates(TCanvas& canvas) override;
  void SaveToStream(TWriter& writer) override;
  void LoadFromStream(TReader& reader, int fileVersion) override;
  void CheckRecord(int inputs, int outputs, int64_t recordAt) const override;
  QString GetInfoText() const override;

  std::function<void(TBTPin&)> OnNameChanged;
  QString PinName; // string[5]
};

// The macro-pin dialog: edits a pin name, true on OK.
void SetEditPinDialog(std::function<bool(QString& name)> dialog);
