// The local date and time of day, behind an interface so that the time and
// date components are tested with a fixed time instead of the real one.
#pragma once

#include <cstdint>
#include <limits>

struct TLocalTime {
  int Year = 0, Month = 0, Day = 0;
  int DayOfWeek = 0; // 1 Sunday .. 7 Saturday
  int Hour = 0, Minute = 0, Second = 0, Millisecond = 0;
  // Seconds east of UTC: it tells a change of zone from a clock set back.
  int UtcOffset = 0;
};

// A moment (seconds since 1970) as the system splits it in its time zone.
TLocalTime SystemLocalTime(int64_t utcSeconds);

// Seconds since 1970 of the local date and time read as if they were UTC.
int64_t LocalSeconds(const TLocalTime& t);

class TWallClock {
public:
  virtual ~TWallClock() = default;
  virtual TLocalTime Now() = 0;
};

// The process-wide wall clock; the system's local time unless a test replaced it.
TWallClock& WallClock();
// Replaces it (nullptr restores the system's).
void SetWallClock(TWallClock* clock);

// The local time for what acts once at a time of day. A change of zone that
// turns the clock back, as the doubled hour of autumn does, is no going back:
// the latest time reached holds until the clock passes it again. A clock set
// back, by hand or by the system, takes it back by as much.
class TOnceLocalTime {
public:
  const TLocalTime& Take(const TLocalTime& now);

private:
  TLocalTime reached_;
  int64_t reachedSeconds_ = std::numeric_limits<int64_t>::min();
  int64_t lastUtc_ = std::numeric_limits<int64_t>::min();
};
