// The local date and time of day, behind an interface so that the time and
// date components are tested with a fixed time instead of the real one.
#pragma once

#include <cstdint>

struct TLocalTime {
  int Year = 0, Month = 0, Day = 0;
  int DayOfWeek = 0; // 1 Sunday .. 7 Saturday
  int Hour = 0, Minute = 0, Second = 0, Millisecond = 0;
};

class TWallClock {
public:
  virtual ~TWallClock() = default;
  virtual TLocalTime Now() = 0;
};

// The process-wide wall clock; the system's local time unless a test replaced it.
TWallClock& WallClock();
// Replaces it (nullptr restores the system's).
void SetWallClock(TWallClock* clock);
