// The system's local time through clock_gettime and localtime_r. The split
// into date and time (which takes the C library's time-zone lock) is made
// once per second, so a simulation step may ask in every step.
#include "platform/wallclock.h"

#include <atomic>
#include <chrono>
#include <ctime>

namespace {

class SystemWallClock final : public TWallClock {
public:
  TLocalTime Now() override {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    if (now.tv_sec != second_) {
      split_ = SystemLocalTime(now.tv_sec);
      second_ = now.tv_sec;
    }
    TLocalTime result = split_;
    result.Millisecond = int(now.tv_nsec / 1'000'000);
    return result;
  }

private:
  time_t second_ = -1;
  TLocalTime split_;
};

std::atomic<TWallClock*> injected{nullptr};

// The inverse of LocalSeconds, to the second.
TLocalTime LocalTimeAt(int64_t seconds, int utcOffset) {
  using namespace std::chrono;
  const sys_seconds at{std::chrono::seconds(seconds)};
  const sys_days date = floor<days>(at);
  const year_month_day ymd(date);
  const hh_mm_ss<std::chrono::seconds> time(at - date);
  return {int(ymd.year()),
          int(unsigned(ymd.month())),
          int(unsigned(ymd.day())),
          int(weekday(date).c_encoding()) + 1,
          int(time.hours().count()),
          int(time.minutes().count()),
          int(time.seconds().count()),
          0,
          utcOffset};
}

} // namespace

TWallClock& WallClock() {
  static SystemWallClock system;
  TWallClock* clock = injected.load();
  return clock ? *clock : system;
}

void SetWallClock(TWallClock* clock) { injected.store(clock); }

TLocalTime SystemLocalTime(int64_t utcSeconds) {
  const time_t at = time_t(utcSeconds);
  tm local{};
  ::localtime_r(&at, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_wday + 1,
          local.tm_hour,        local.tm_min,     local.tm_sec,  0,
          int(local.tm_gmtoff)};
}

int64_t LocalSeconds(const TLocalTime& t) {
  using namespace std::chrono;
  const sys_days date = year(t.Year) / month(unsigned(t.Month)) / day(unsigned(t.Day));
  return int64_t(date.time_since_epoch().count()) * 86400 + t.Hour * 3600 + t.Minute * 60 + t.Second;
}

const TLocalTime& TOnceLocalTime::Take(const TLocalTime& now) {
  const int64_t local = LocalSeconds(now), utc = local - now.UtcOffset;
  // A clock set back takes the time reached back as far; inside the doubled
  // hour that may still lie ahead of the clock, and then it holds.
  if (utc < lastUtc_) {
    reachedSeconds_ += utc - lastUtc_;
    if (reachedSeconds_ > local) reached_ = LocalTimeAt(reachedSeconds_, reached_.UtcOffset);
  }
  if (local >= reachedSeconds_) {
    reached_ = now;
    reachedSeconds_ = local;
  }
  lastUtc_ = utc;
  return reached_;
}
