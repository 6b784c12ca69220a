// A performance counter that tests move by hand, installed for the lifetime of
// the object and removed again afterwards.
#pragma once

#include "platform/clock.h"
#include "platform/holdwatch.h"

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

// A millisecond counter that tests move by hand, with a hold watch the test beats
// as the watch's own thread would. Run lets time pass with a beat every
// millisecond: the watch goes on whatever the run loop's thread does meanwhile.
// Stop lets it pass without one, as a stop of the whole program does; the next
// beat finds the hold. Installed by the test.
class WatchedClock final : public TClock {
public:
  WatchedClock() { watch_.Beat(); }
  int64_t Counter() override { return now; }
  int64_t Frequency() override { return 1000; }
  int64_t Waited() override { return waited; }
  int64_t Unheld() override { return watch_.Running(); }
  void Run(int64_t ms) {
    for (int64_t k = 0; k < ms; ++k) {
      ++now;
      watch_.Beat();
    }
  }
  void Stop(int64_t ms) { now += ms; }
  void Beat() { watch_.Beat(); }

  int64_t now = 1'000'000;
  int64_t waited = 0; // by the watch's thread, for a processor

private:
  THoldWatch watch_{*this, false};
};

// The system clock's nanosecond counter on a machine up for 200 days: past the
// 106.7 days after which the counter times 1000 no longer fits 64 bits.
constexpr int64_t NanosecondsPerSecond = 1'000'000'000;
constexpr int64_t Uptime200Days = 200LL * 86'400 * NanosecondsPerSecond;
