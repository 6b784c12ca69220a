// Ground and Vcc, which drive a constant level from the start of a run, and the
// simulation stop, which ends the run when its input falls.
#pragma once

#include "components/bt_pattern.h"

#include <cstdint>

class TBTMasse final : public TBTTyped {
public:
  TBTMasse();
  void PaintSymbol(TCanvas& canvas) override;
  void Reset() override;
  void SetOutputNames() override;
};

class TBTVcc final : public TBTTyped {
public:
  TBTVcc();
  void PaintSymbol(TCanvas& canvas) override;
  void Reset() override;
  void SetOutputNames() override;
};

// Only requests the stop: the step in which the input fell runs to its end, and
// the run loop tears the run down once after it.
class TBTStop final : public TBTTyped {
public:
  TBTStop();
  void PaintSymbol(TCanvas& canvas) override;
  void Calculate() override;
  void Reset() override;
  void SetInputNames() override;

private:
  uint8_t prevLevel_ = 0;
};

void RegisterSourceClasses();
