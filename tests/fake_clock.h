// A performance counter that tests move by hand, installed for the lifetime of
// the object and removed again afterwards.
#pragma once

#include "platform/clock.h"

class FakeClock final : public TClock {
public:
  explicit FakeClock(int64_t frequency = 10'000'000) : frequency_(frequency) { SetClock(this); }
  ~FakeClock() override { SetClock(nullptr); }
  int64_t Counter() override { return now; }
  int64_t Frequency() override { return frequency_; }
  // Moves the counter on by `seconds`.
  void Advance(double seconds) { now += int64_t(seconds * double(frequency_) + 0.5); }

  int64_t now = 1'000'000'000;

private:
  int64_t frequency_;
};
