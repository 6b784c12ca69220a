// The time switches and the alarm clock run second by second through the
// changes to and from summer time, across midnight and the change of week, and
// through jumps of the clock: each switching time acts once, and a clock set
// back acts again.
#include "component_fixture.h"

#include "frontpanel/bt_schaltuhr.h"
#include "frontpanel/bt_wecker.h"
#include "frontpanel/design.h"
#include "frontpanel/fp_schaltuhr.h"
#include "frontpanel/fp_wecker.h"
#include "frontpanel/registration.h"
#include "platform/wallclock.h"

#include <chrono>
#include <gtest/gtest.h>

namespace {

// Weekdays count from Sunday as 1 to Saturday as 7, as the clock below reports them. The cases use
// day 0 in an entry for the day clock and for an alarm with no weekday.
constexpr int Sun = 1, Sat = 7;
constexpr int64_t Hour = 3600, Day = 24 * Hour, Week = 7 * Day;

// Gives seconds since the epoch for a local time in 2026 at a whole-hour UTC offset: days since
// the epoch times Day, plus the hour less the offset. For example, UtcOf(3, 29, 1, 0, 0) is 01:00
// UTC on 29 March.
int64_t UtcOf(int mon, int mday, int h, int m, int offsetHours) {
  using namespace std::chrono;
  const sys_days date = year(2026) / month(unsigned(mon)) / day(unsigned(mday));
  return int64_t(date.time_since_epoch().count()) * Day + (h - offsetHours) * Hour + m * 60;
}

// Berlin's wall clock in 2026 as the system gives it: summer time, UTC+2, from
// 29 March to 25 October at 01:00 UTC each, winter time, UTC+1, around it.
class BerlinClock final : public TWallClock {
public:
  // Turns the simulated UTC seconds into local time. It adds the offset in force, splits the
  // result into days and seconds of the day, and takes the date and weekday from the day count.
  TLocalTime Now() override {
    using namespace std::chrono;
    const bool summer = utc >= UtcOf(3, 29, 1, 0, 0) && utc < UtcOf(10, 25, 1, 0, 0);
    const int offset = summer ? 7200 : 3600;
    const int64_t local = utc + offset;
    const sys_days date{days(local / Day)};
    const year_month_day ymd(date);
    const int s = int(local % Day);
    // c_encoding counts Sunday as 0, so adding 1 gives Sun = 1. The offset is returned in seconds.
    return {int(ymd.year()),
            int(unsigned(ymd.month())),
            int(unsigned(ymd.day())),
            int(weekday(date).c_encoding()) + 1,
            s / 3600,
            s / 60 % 60,
            s % 60,
            0,
            offset};
  }
  int64_t utc = 0;
};

// Formats a local time in the form the expected changes use, for example Sun 02:30:01 +2.
std::string Stamp(const TLocalTime& t) {
  static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  char text[32];
  std::snprintf(text, sizeof text, "%s %02d:%02d:%02d +%d", days[t.DayOfWeek - 1], t.Hour, t.Minute, t.Second,
                t.UtcOffset / 3600);
  return text;
}

TSchaltZeit Entry(int day, int h, int m, bool on) {
  TSchaltZeit e;
  e.Day = uint16_t(day);
  e.Hour = uint16_t(h);
  e.Minute = uint16_t(m);
  e.Action = on;
  return e;
}

enum class Kind { Week, Day, Alarm };

// The clock jumps by `jump` seconds, the simulation starts again when asked,
// then the clock runs on for `seconds`.
struct Step {
  int64_t jump, seconds;
  bool restart = false;
};

struct Start {
  int month, day, h, m, offsetHours;
};

struct Case {
  const char* name;
  Kind kind;
  TSchaltZeiten entries; // an alarm takes the first one's weekday and time
  Start start;
  std::vector<Step> steps;
  // The state at the start and each change after, with the time it was seen;
  // each ring of an alarm, which the test then clears through |RST.
  std::vector<std::string> changes;
};

class ClockZones : public ApplicationTest {
protected:
  static void SetUpTestSuite() {
    ApplicationTest::SetUpTestSuite();
    RegisterFrontPanelClasses();
  }
  void SetUp() override { SetWallClock(&clock); }
  void TearDown() override { SetWallClock(nullptr); }

  // Builds the component of the case's kind in the fixture's design. An alarm takes the first
  // entry's time and weekday and gets the fixture's rst cell as input 0. A switch takes the whole
  // list.
  std::unique_ptr<TBTFront> Bound(const Case& c) {
    std::unique_ptr<TBTFront> component;
    if (c.kind == Kind::Alarm)
      component = std::make_unique<TBTSchaltUhr>();
    else if (c.kind == Kind::Week)
      component = std::make_unique<TBTWochenSchaltuhr>();
    else
      component = std::make_unique<TBTTagesSchaltuhr>();
    component->Element = design.AddElement(component->ElementClass);
    auto* element = static_cast<TFP_Element*>(component->Element);
    if (c.kind == Kind::Alarm) {
      auto& alarm = *static_cast<TSchaltUhr*>(element);
      alarm.SetAlarm(c.entries[0].Hour, c.entries[0].Minute, c.entries[0].Second);
      alarm.AlarmTag = c.entries[0].Day;
      component->InputCells[0] = &rst;
    } else {
      static_cast<TZeitschaltuhr*>(element)->Zeiten = c.entries;
    }
    return component;
  }

  // Every change of "Q", looked at after the start and after each tick.
  std::vector<std::string> Run(const Case& c) {
    std::unique_ptr<TBTFront> component = Bound(c);
    std::vector<std::string> changes;
    // -1 is neither logic level, so the first look always records the starting state.
    Extended q = -1;
    const auto look = [&] {
      if (component->OutputCells[0] == q) return;
      q = component->OutputCells[0];
      if (c.kind != Kind::Alarm) {
        changes.push_back(Stamp(clock.Now()) + (q == LogicHigh ? " on" : " off"));
        return;
      }
      // For an alarm only rings are recorded. Each ring is cleared at once by a high, then low,
      // pulse on RST, with a Calculate after each. q is read again afterwards so the cleared
      // output is not taken as a change.
      if (q != LogicHigh) return;
      changes.push_back(Stamp(clock.Now()) + " ring");
      rst = LogicHigh;
      component->Calculate();
      rst = LogicLow;
      component->Calculate();
      q = component->OutputCells[0];
    };
    // Reset starts the simulation at the case's start time, so the first entry shows the state
    // that time gives.
    clock.utc = UtcOf(c.start.month, c.start.day, c.start.h, c.start.m, c.start.offsetHours);
    component->Reset();
    look();
    for (const Step& step : c.steps) {
      clock.utc += step.jump;
      if (step.restart) {
        component->Reset();
        look();
      }
      // Each simulated second moves the clock first, then ticks twenty times with a look after
      // each tick. So a change is stamped with the second in which it first appears: a switch
      // acting at 02:30 shows as 02:30:01, and an alarm rings at 02:30:00.
      for (int64_t s = 0; s < step.seconds; ++s) {
        ++clock.utc;
        for (int tick = 0; tick < 20; ++tick) {
          component->Tick();
          look();
        }
      }
    }
    return changes;
  }

  BerlinClock clock;
  TDesign design;
  Extended rst = LogicLow;
};

// In October the clock leaves summer time at 03:00 local and goes back to 02:00, so 02:30 comes
// twice. A switching time there acts only once, even when the simulation is restarted or the
// system sets the clock back ten seconds inside the doubled hour. In March 02:00 jumps to 03:00,
// so a time of 02:30 acts at 03:00:00.
TEST_F(ClockZones, EachSwitchingTimeActsOnceAndASetBackClockActsAgain) {
  const TSchaltZeiten sunday = {Entry(Sun, 2, 30, true), Entry(Sun, 6, 0, false)};
  const TSchaltZeiten daily = {Entry(0, 2, 30, true), Entry(0, 6, 0, false)};
  const TSchaltZeiten nightHeating = {Entry(Sun, 2, 30, false), Entry(Sat, 22, 0, true)};
  const TSchaltZeiten alarm = {Entry(0, 2, 30, true)};
  // Set back an hour by hand, the switch goes off at 01:45:01, before its on time, and acts at
  // 02:30 again; an alarm set back the same way rings twice. In the jumps case each jump lands
  // past 02:30, and the state follows the last switching time: on for Sunday 03:00, off for
  // Monday, on for the next Sunday. The week forward and back changes nothing until 06:00.
  const Case cases[] = {
      {"week clock, October",
       Kind::Week,
       sunday,
       {10, 24, 23, 0, 2},
       {{0, 9 * Hour}},
       {"Sat 23:00:00 +2 off", "Sun 02:30:01 +2 on", "Sun 06:00:01 +1 off"}},
      {"day clock, October",
       Kind::Day,
       daily,
       {10, 24, 23, 0, 2},
       {{0, 9 * Hour}},
       {"Sat 23:00:00 +2 off", "Sun 02:30:01 +2 on", "Sun 06:00:01 +1 off"}},
      {"night heating, October",
       Kind::Week,
       nightHeating,
       {10, 24, 21, 0, 2},
       {{0, 8 * Hour}},
       {"Sat 21:00:00 +2 off", "Sat 22:00:01 +2 on", "Sun 02:30:01 +2 off"}},
      {"night heating, October, started again in the doubled hour",
       Kind::Week,
       nightHeating,
       {10, 24, 21, 0, 2},
       {{0, 6 * Hour + 10 * 60}, {0, Hour, true}},
       {"Sat 21:00:00 +2 off", "Sat 22:00:01 +2 on", "Sun 02:30:01 +2 off"}},
      {"night heating, October, set back ten seconds by the system in the doubled hour",
       Kind::Week,
       nightHeating,
       {10, 24, 21, 0, 2},
       {{0, 6 * Hour + 10 * 60}, {-10, Hour}},
       {"Sat 21:00:00 +2 off", "Sat 22:00:01 +2 on", "Sun 02:30:01 +2 off"}},
      {"week clock, March",
       Kind::Week,
       sunday,
       {3, 28, 23, 0, 1},
       {{0, 7 * Hour}},
       {"Sat 23:00:00 +1 off", "Sun 03:00:00 +2 on", "Sun 06:00:01 +2 off"}},
      {"day clock, March",
       Kind::Day,
       daily,
       {3, 28, 23, 0, 1},
       {{0, 7 * Hour}},
       {"Sat 23:00:00 +1 off", "Sun 03:00:00 +2 on", "Sun 06:00:01 +2 off"}},
      {"night heating, March",
       Kind::Week,
       nightHeating,
       {3, 28, 21, 0, 1},
       {{0, 6 * Hour}},
       {"Sat 21:00:00 +1 off", "Sat 22:00:01 +1 on", "Sun 03:00:00 +2 off"}},
      {"week clock set back an hour by hand",
       Kind::Week,
       sunday,
       {11, 1, 2, 0, 1},
       {{0, 45 * 60}, {-Hour, 4 * Hour + 30 * 60}},
       {"Sun 02:00:00 +1 off", "Sun 02:30:01 +1 on", "Sun 01:45:01 +1 off", "Sun 02:30:01 +1 on",
        "Sun 06:00:01 +1 off"}},
      {"week clock set back an hour by hand in the doubled hour",
       Kind::Week,
       sunday,
       {10, 24, 23, 0, 2},
       {{0, 4 * Hour + 10 * 60}, {-Hour, 5 * Hour}},
       {"Sat 23:00:00 +2 off", "Sun 02:30:01 +2 on", "Sun 02:10:01 +2 off", "Sun 02:30:01 +2 on",
        "Sun 06:00:01 +1 off"}},
      {"week clock, change of week",
       Kind::Week,
       {Entry(Sun, 0, 0, true), Entry(Sat, 23, 0, false)},
       {11, 7, 22, 0, 1},
       {{0, 3 * Hour}},
       {"Sat 22:00:00 +1 on", "Sat 23:00:01 +1 off", "Sun 00:00:01 +1 on"}},
      {"day clock, midnight",
       Kind::Day,
       {Entry(0, 6, 0, true), Entry(0, 22, 0, false)},
       {11, 7, 21, 0, 1},
       {{0, 10 * Hour}},
       {"Sat 21:00:00 +1 on", "Sat 22:00:01 +1 off", "Sun 06:00:01 +1 on"}},
      {"week clock, jumps of an hour, a day and a week",
       Kind::Week,
       sunday,
       {11, 1, 2, 0, 1},
       {{0, 10}, {Hour, 10}, {Day, 10}, {6 * Day, 10}, {Week, 10}, {-Week, 3 * Hour}},
       {"Sun 02:00:00 +1 off", "Sun 03:00:11 +1 on", "Mon 03:00:21 +1 off", "Sun 03:00:31 +1 on",
        "Sun 06:00:01 +1 off"}},
      {"alarm, October", Kind::Alarm, alarm, {10, 25, 1, 0, 2}, {{0, 4 * Hour}}, {"Sun 02:30:00 +2 ring"}},
      {"Sunday alarm, October",
       Kind::Alarm,
       {Entry(Sun, 2, 30, true)},
       {10, 25, 1, 0, 2},
       {{0, 4 * Hour}},
       {"Sun 02:30:00 +2 ring"}},
      {"alarm, October, set back ten seconds by the system in the doubled hour",
       Kind::Alarm,
       alarm,
       {10, 25, 1, 0, 2},
       {{0, 2 * Hour + 10 * 60}, {-10, Hour}},
       {"Sun 02:30:00 +2 ring"}},
      {"alarm, March", Kind::Alarm, alarm, {3, 29, 1, 0, 1}, {{0, 3 * Hour}}, {"Sun 03:00:00 +2 ring"}},
      {"alarm set back an hour by hand",
       Kind::Alarm,
       alarm,
       {11, 1, 2, 0, 1},
       {{0, 45 * 60}, {-Hour, Hour}},
       {"Sun 02:30:00 +1 ring", "Sun 02:30:00 +1 ring"}},
      {"alarm, midnight",
       Kind::Alarm,
       {Entry(0, 23, 59, true)},
       {11, 7, 23, 0, 1},
       {{0, 2 * Hour}},
       {"Sat 23:59:00 +1 ring"}},
  };
  // Across the change of week, the Saturday 22:00 start is on because of Sunday 00:00 of the same
  // week. The day clock's midnight case carries its 22:00 off through to 06:00. Each case's
  // changes must match in full and in order.
  for (const Case& c : cases)
    EXPECT_EQ(Run(c), c.changes) << c.name;
}

} // namespace
