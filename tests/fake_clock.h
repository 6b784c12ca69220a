// A performance counter that tests move by hand, installed for the lifetime of
// the object and removed again afterwards.
#pragma once

#include "platform/clock.h"

class FakeClock final : public TClock {
public:
  explicit FakeClock(int64_t frequency = 10'000'000, int64_t start = 1'000'000'000)
      : now(start), frequency_(frequency) {
    SetClock(this);
  }
  ~FakeClock() override { SetClock(nullptr); }
  int64_t Counter() override { return now; }
  int64_t Frequency() override { return frequency_; }
  // Moves the counter on by `seconds`.
  void Advance(double seconds) { now += int64_t(seconds * double(frequency_) + 0.5); }

  int64_t now;

private:
  int64_t frequency_;
};

// The system clock's nanosecond counter on a machine up for 200 days: past the
// 106.7 days after which the counter times 1000 no longer fits 64 bits.
constexpr int64_t NanosecondsPerSecond = 1'000'000'000;
constexpr int64_t Uptime200Days = 200LL * 86'400 * NanosecondsPerSecond;
