// The components of the weekly and daily time switches: "Q" follows the
// element's switch state once a second while the simulation runs.
#pragma once

#include "frontpanel/bt_front.h"

class TBTSchaltuhrBase : public TBTFront {
public:
  void Paint(TCanvas& canvas) override;
  void SetOutputNames() override;
  void Tick() override;
  void Reset() override;

protected:
  TBTSchaltuhrBase(const TTypeInfo& info, const char* elementClass);

private:
  void DriveOutput();
  int ticks_ = 0; // 50 ms ticks; the element is evaluated at every 20th
};

class TBTWochenSchaltuhr final : public TBTSchaltuhrBase {
public:
  TBTWochenSchaltuhr();
};

class TBTTagesSchaltuhr final : public TBTSchaltuhrBase {
public:
  TBTTagesSchaltuhr();
};

// The clock face of the clock components' symbols.
void PaintClockSymbol(const TIOBauteil& component, TCanvas& canvas);
