// The system's local time through clock_gettime and localtime_r, which
// allocate nothing, so a simulation step may ask for it.
#include "platform/wallclock.h"

#include <atomic>
#include <ctime>

namespace {

class SystemWallClock final : public TWallClock {
public:
  TLocalTime Now() override {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    ::localtime_r(&now.tv_sec, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_wday + 1,
            local.tm_hour,        local.tm_min,     local.tm_sec,  int(now.tv_nsec / 1'000'000)};
  }
};

std::atomic<TWallClock*> injected{nullptr};

} // namespace

TWallClock& WallClock() {
  static SystemWallClock system;
  TWallClock* clock = injected.load();
  return clock ? *clock : system;
}

void SetWallClock(TWallClock* clock) { injected.store(clock); }
