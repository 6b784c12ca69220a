// Ground and Vcc, which drive a constant level from the start of a run, and the
// simulation stop, which ends the run when its input falls.
#pragma once

#include "core/grundbt.h"

#include <cstdint>

class TBTMasse final : public TGrundBT {
public:
  TBTMasse();
  const char* ClassName() const override;
  void Paint(TCanvas& canvas) override;
  void Reset() override;
  void SetOutputNames() override;
  void LoadFromStream(TReader& reader, int fileVersion) override;
};

class TBTVcc final : public TGrundBT {
public:
  TBTVcc();
  const char* ClassName() const override;
  void Paint(TCanvas& canvas) override;
  void Reset() override;
  void SetOutputNames() override;
  void LoadFromStream(TReader& reader, int fileVersion) override;
};

// Only requests the stop: the step in which the input fell runs to its end, and
// the run loop tears the run down once after it.
class TBTStop final : public TGrundBT {
public:
  TBTStop();
  const char* ClassName() const override;
  void Paint(TCanvas& canvas) override;
  void Calculate() override;
  void Reset() override;
  void SetInputNames() override;
  void LoadFromStream(TReader& reader, int fileVersion) override;

private:
  uint8_t prevLevel_ = 0;
};

void RegisterSourceClasses();
