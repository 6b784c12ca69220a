// The system's wall clock splits the local time as the components count it,
// with the zone's offset from UTC.
#include "platform/wallclock.h"

#include "test_support.h"

#include <QDate>
#include <cstdio>
#include <ctime>
#include <gtest/gtest.h>

namespace {

// A time zone for the process while it lives; the C library reads it anew at
// the start and, the variable put back, at the end.
class ZoneScope {
public:
  explicit ZoneScope(const char* zone) : env_("TZ", QString::fromLatin1(zone)) { tzset(); }

private:
  struct TReread {
    ~TReread() { tzset(); }
  } reread_; // last to go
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

// Each moment with the offset of its zone at that moment: across both changes
// of summer time, and in a zone half an hour off the hour.
TEST(WallClock, SplitsAMomentWithItsZonesOffset) {
  struct Case {
    const char* zone;
    int64_t utc;
    const char* local; // "YYYY-MM-DD hh:mm:ss" of weekday 1 Sunday .. 7 Saturday
    int weekday, offset;
  };
  const char* const berlin = "CET-1CEST,M3.5.0,M10.5.0/3"; // no zone files needed
  const Case cases[] = {
      {berlin, 1792888200, "2026-10-25 02:30:00", 1, 7200}, // 00:30 UTC: the first 02:30
      {berlin, 1792891800, "2026-10-25 02:30:00", 1, 3600}, // 01:30 UTC: the doubled one
      {berlin, 1774745999, "2026-03-29 01:59:59", 1, 3600},
      {berlin, 1774746000, "2026-03-29 03:00:00", 1, 7200},
      {"<+0530>-5:30", 1796083200, "2026-12-01 05:30:00", 3, 19800},
      {"<-03>3", 1796083200, "2026-11-30 21:00:00", 2, -10800},
  };
  for (const Case& c : cases) {
    const ZoneScope zone(c.zone);
    const TLocalTime t = SystemLocalTime(c.utc);
    char local[32];
    std::snprintf(local, sizeof local, "%04d-%02d-%02d %02d:%02d:%02d", t.Year, t.Month, t.Day, t.Hour,
                  t.Minute, t.Second);
    SCOPED_TRACE(testing::Message() << c.zone << " at " << c.utc);
    EXPECT_STREQ(local, c.local);
    EXPECT_EQ(t.DayOfWeek, c.weekday);
    EXPECT_EQ(t.UtcOffset, c.offset);
    EXPECT_EQ(LocalSeconds(t) - t.UtcOffset, c.utc);
  }
}
