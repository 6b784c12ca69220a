// The components of the weekly and daily time switches: "Q" follows the
// element's switch state once a second while the simulation runs.
#pragma once

#include "frontpanel/bt_front.h"

class TBTZeitschaltuhr : public TBTFront {
public:
  void Paint(TCanvas& canvas) override;
  void SetOutputNames() override;
  void Tick() override;
  void Reset() override;

protected:
  TBTZeitschaltuhr(const TTypeInfo& info, const char* elementClass);

private:
  void DriveOutput();
  int ticks_ = 0; // 50 ms ticks; the element is evaluated at every 20th
};

class TBTWochenSchaltuhr final : public TBTZeitschaltuhr {
public:
  TBTWochenSchaltuhr();
};

class TBTTagesSchaltuhr final : public TBTZeitschaltuhr {
public:
  TBTTagesSchaltuhr();
};

// The clock face of the clock components' symbols.
void PaintClockSymbol(const TIOBauteil& component, TCanvas& canvas);
