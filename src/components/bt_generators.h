// The signal generator, whose waves follow the performance counter, and the
// random generator, which emits a new value every fifth step.
#pragma once

#include "core/grundbt.h"

#include <random>

// Inputs "f" and "A"; outputs "DWN", "RUP", "TRI", "REC", "SIN".
class TBTFktGenerator final : public TGrundBT {
public:
  TBTFktGenerator();
  const char* ClassName() const override;
  void Paint(TCanvas& canvas) override;
  void Calculate() override;
  void Reset() override;
  void SetInputNames() override;
  void SetOutputNames() override;
  void CheckRecord(int inputs, int outputs, int64_t recordAt) const override;

private:
  double t_ = 0.0; // phase time within the period, seconds
  int64_t previous_ = 0;
};

class TBTRandom final : public TGrundBT {
public:
  TBTRandom();
  const char* ClassName() const override;
  void Paint(TCanvas& canvas) override;
  void Calculate() override;
  void Reset() override;
  void SetOutputNames() override;
  void SaveToStream(TWriter& writer) override;
  void LoadFromStream(TReader& reader, int fileVersion) override;
  void CheckRecord(int inputs, int outputs, int64_t recordAt) const override;
  void EditProperties() override;
  QString GetInfoText() const override;

  // Takes the settings as the dialog gives them: the bounds in order, the
  // outputs as many as the mode needs.
  void SetRange(bool digital, int32_t from, int32_t to);
  bool Digital() const { return digital_; }
  int32_t From() const { return from_; }
  int32_t To() const { return to_; }
  // Digital outputs for an upper bound: 1 + the halvings until it is at most 1.
  static int BitsFor(int32_t to);

private:
  bool digital_ = false;
  int32_t from_ = 0, to_ = 1;
  int counter_ = 0;
  std::mt19937 random_;
};

void RegisterGeneratorClasses();
