// The system's wall clock splits the local time as the components count it,
// with the zone's offset from UTC.
#include "platform/wallclock.h"

#include "test_support.h"

#include <QDate>
#include <ctime>
#include <gtest/gtest.h>

namespace {

// A time zone for the process while it lives; the C library reads it anew.
class ZoneScope {
public:
  explicit ZoneScope(const char* zone) : env_("TZ", QString::fromLatin1(zone)) { tzset(); }
  ~ZoneScope() { tzset(); }

private:
  EnvScope env_;
};

} // namespace

TEST(WallClock, SplitsTheLocalTimeWithSundayAsDayOne) {
  const TLocalTime now = WallClock().Now();
  const QDate date(now.Year, now.Month, now.Day);
  ASSERT_TRUE(date.isValid());
  EXPECT_EQ(now.DayOfWeek, date.dayOfWeek() % 7 + 1);
  EXPECT_TRUE(now.Hour >= 0 && now.Hour < 24 && now.Minute >= 0 && now.Minute < 60 && now.Second >= 0 &&
              now.Second < 61 && now.Millisecond >= 0 && now.Millisecond < 1000);
}

TEST(WallClock, LocalTimeLessItsOffsetIsTheTimeSince1970) {
  for (const char* zone : {"<+0530>-5:30", "<-03>3", "UTC0"}) {
    const ZoneScope scope(zone);
    const time_t before = std::time(nullptr);
    const TLocalTime now = WallClock().Now();
    const time_t after = std::time(nullptr);
    const int64_t utc = LocalSeconds(now) - now.UtcOffset;
    EXPECT_TRUE(utc >= before && utc <= after)
        << zone << ": " << utc << " not in " << before << ".." << after;
  }
}
