// The system's wall clock splits the local time as the components count it.
#include "platform/wallclock.h"

#include <QDate>
#include <gtest/gtest.h>

TEST(WallClock, SplitsTheLocalTimeWithSundayAsDayOne) {
  const TLocalTime now = WallClock().Now();
  const QDate date(now.Year, now.Month, now.Day);
  ASSERT_TRUE(date.isValid());
  EXPECT_EQ(now.DayOfWeek, date.dayOfWeek() % 7 + 1);
  EXPECT_TRUE(now.Hour >= 0 && now.Hour < 24 && now.Minute >= 0 && now.Minute < 60 && now.Second >= 0 &&
              now.Second < 61 && now.Millisecond >= 0 && now.Millisecond < 1000);
}
