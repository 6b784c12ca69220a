// The timer pool and the application object against a hand-driven timer service:
// which pool ticks fire which items, intervals, repeat counts, ids, and the faults
// the pool must survive (throwing callbacks, late ticks, removal inside a tick).
#include "controls/ctlapp.h"
#include "controls/ctlhitimer.h"
#include "controls/ctltimerpool.h"
#include "fake_timer_service.h"
#include "platform/clock.h"
#include "test_support.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <vector>

namespace {

// Installs the fake timer service before each test and removes the pool, the service and the
// exception handler afterwards; the pool is reset first, so it stops its event while the fake is
// still installed.
class TimerPoolTest : public ::testing::Test {
protected:
  void SetUp() override { SetTimerService(&service); }
  void TearDown() override {
    pool.reset();
    SetTimerService(nullptr);
    SetCtlTimerPoolExceptionHandler(nullptr);
  }

  // Records the pool tick count at which the callback ran.
  TCtlTimerCallback Recorder(std::vector<int>& log) {
    // The callback holds log by reference, so the vector must outlive the pool's callbacks.
    return [&log](TCtlTimerPool* p) { log.push_back(p->TickCount()); };
  }

  FakeTimerService service;
  // A pool with no owner and a minimum interval of 50, so every item interval must be a multiple
  // of 50.
  std::unique_ptr<TCtlTimerPool> pool = std::make_unique<TCtlTimerPool>(nullptr, 50);
};

TEST_F(TimerPoolTest, ItemsFireOnTheTicksTheirIntervalDivides) {
  std::vector<int> every300, every100;
  pool->Add(1, 300, Recorder(every300));
  pool->Add(2, 100, Recorder(every100));
  // Adding the first item starts one platform timer whose period is the minimum interval.
  EXPECT_EQ(service.periods.at(service.Current()), 50u);
  EXPECT_TRUE(pool->Active());
  // The first tick to run is numbered 1, as the recorders show.
  EXPECT_EQ(pool->TickCount(), 1);
  service.FireTimes(13); // ticks 1 .. 13
  // An item fires on ticks that are multiples of its interval divided by the minimum: 300 / 50 = 6
  // gives ticks 6 and 12, and 100 / 50 = 2 gives every even tick.
  EXPECT_EQ(every300, (std::vector<int>{6, 12}));
  EXPECT_EQ(every100, (std::vector<int>{2, 4, 6, 8, 10, 12}));
  EXPECT_EQ(pool->Find(1)->Count(), 2);
  // Ticks holds that ratio, 6, and Count holds the number of firings so far.
  EXPECT_EQ(pool->Find(1)->Ticks(), 6);
}

TEST_F(TimerPoolTest, IntervalChangesKeepToMultiplesOfTheMinimum) {
  pool->Add(1, 300, nullptr);
  TCtlTimerItem& item = *pool->Find(1);
  struct Case {
    uint32_t set, interval;
    int32_t ticks;
  };
  const Case cases[] = {
      {210, 300, 6},                 // no multiple of 50: ignored
      {0, 50, 1},                    // 0 means the minimum
      {1'800'000, 1'800'000, 36000}, // thirty minutes
      {100, 100, 2},
  };
  for (const Case& c : cases) {
    // SetInterval keeps Interval and Ticks in step, with Ticks = Interval / 50, as 1,800,000 / 50
    // = 36,000 shows.
    item.SetInterval(c.set);
    EXPECT_EQ(item.Interval(), c.interval) << c.set;
    EXPECT_EQ(item.Ticks(), c.ticks) << c.set;
  }
}

TEST_F(TimerPoolTest, RepeatCountDisablesTheItemAfterThatManyFirings) {
  std::vector<int> log;
  pool->Add(1, 50, Recorder(log));
  TCtlTimerItem& item = *pool->Find(1);
  // After three firings the item disables itself, so the three later ticks pass it by.
  item.SetRepeatCount(3);
  service.FireTimes(6);
  EXPECT_EQ(log.size(), 3u);
  EXPECT_FALSE(item.Enabled());
  EXPECT_EQ(item.Count(), 3);
  item.SetRepeatCount(0);
  item.SetEnabled(true); // a repeat count of 0 cannot be enabled
  EXPECT_FALSE(item.Enabled());
  EXPECT_TRUE(pool->Active()); // disabling items leaves the pool running
}

TEST_F(TimerPoolTest, ItemsWithoutCallbackGoToOnTimer) {
  std::vector<std::pair<uint16_t, int32_t>> log;
  pool->OnTimer = [&](TCtlTimerPool*, uint16_t id, int32_t count) { log.emplace_back(id, count); };
  pool->Add(7, 100, nullptr);
  service.FireTimes(4);
  // The item with interval 100 fires on ticks 2 and 4, and OnTimer receives its id together with
  // the running count.
  EXPECT_EQ(log, (std::vector<std::pair<uint16_t, int32_t>>{{7, 1}, {7, 2}}));
}

TEST_F(TimerPoolTest, AddRefusesDuplicateIdsAndIncompatibleIntervals) {
  pool->Add(1, 100, nullptr);
  EXPECT_THROW(pool->Add(1, 100, nullptr), ECtlTimerPoolError);
  // Unlike SetInterval, Add refuses 0 as well as values that are not multiples of 50, and no
  // refusal adds an item.
  for (uint32_t interval : {0u, 30u, 120u}) {
    EXPECT_EQ(MessageOf<ECtlTimerPoolError>([&] { pool->Add(2, interval, nullptr); }),
              "Interval not compatible with MinInterval property!")
        << interval;
  }
  EXPECT_EQ(pool->Count(), 1);
}

TEST_F(TimerPoolTest, RemovingTheLastItemStopsThePool) {
  pool->Add(1, 100, nullptr);
  pool->Add(2, 100, nullptr);
  pool->Remove(1);
  EXPECT_TRUE(pool->Active());
  pool->Remove(2);
  EXPECT_FALSE(pool->Active());
  // Stopping also ends the platform timer: the fake reports no live event.
  EXPECT_TRUE(service.live.empty());
}

TEST_F(TimerPoolTest, ATickOfAStoppedEventDoesNotRun) {
  std::vector<int> log;
  pool->Add(1, 50, Recorder(log));
  const uint32_t first = service.Current();
  // Stopping and restarting gives the pool a new platform event, so ticks carrying the old event's
  // id are ignored.
  pool->Start(false);
  service.Fire(first); // posted before the stop
  EXPECT_TRUE(log.empty());
  pool->Start(true);
  service.Fire(first); // still the old event's tick
  EXPECT_TRUE(log.empty());
  service.Fire();
  EXPECT_EQ(log.size(), 1u);
}

TEST_F(TimerPoolTest, AnItemDisabledEarlierInTheTickDoesNotFire) {
  std::vector<int> log;
  // Item 1 runs before item 2 in each tick and disables it, so item 2 never fires.
  pool->Add(1, 50, [&](TCtlTimerPool* p) { p->Find(2)->SetEnabled(false); });
  pool->Add(2, 50, Recorder(log));
  service.FireTimes(3);
  EXPECT_TRUE(log.empty());
}

TEST_F(TimerPoolTest, AThrowingCallbackIsReportedAndTheTimerGoesOn) {
  std::vector<std::string> reported;
  SetCtlTimerPoolExceptionHandler([&](TCtlTimerPool*, std::exception_ptr error) {
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      reported.push_back(e.what());
    }
  });
  std::vector<int> log;
  pool->Add(1, 50, [](TCtlTimerPool*) { throw std::runtime_error("handler failed"); });
  pool->Add(2, 50, Recorder(log));
  service.FireTimes(3);
  // The handler receives the exception once per tick, and item 2 still runs on ticks 1 to 3.
  EXPECT_EQ(reported, (std::vector<std::string>(3, "handler failed")));
  EXPECT_EQ(log, (std::vector<int>{1, 2, 3}));
}

TEST_F(TimerPoolTest, CallbacksMayRemoveTheirOwnAndOtherItems) {
  std::vector<int> log;
  pool->Add(1, 50, [](TCtlTimerPool* p) {
    p->Remove(1);
    p->Remove(2);
  });
  pool->Add(2, 50, Recorder(log));
  pool->Add(3, 50, Recorder(log));
  service.Fire();
  // Item 3 still runs on the first tick after items 1 and 2 are removed during that tick, and it
  // is the only item left.
  EXPECT_EQ(log, (std::vector<int>{1}));
  EXPECT_EQ(pool->Count(), 1);
  EXPECT_EQ(pool->Find(3)->Id(), 3);
}

TEST_F(TimerPoolTest, ACallbackProcessingEventsRunsNoNestedTick) {
  int depth = 0, maxDepth = 0;
  pool->Add(1, 50, [&](TCtlTimerPool*) {
    maxDepth = std::max(maxDepth, ++depth);
    service.Fire(); // a tick arriving while this one runs
    --depth;
  });
  service.Fire();
  // The inner tick is dropped while the outer one runs, so the callback is never entered twice at
  // once.
  EXPECT_EQ(maxDepth, 1);
}

TEST_F(TimerPoolTest, ATickAfterThePoolIsGoneIsIgnored) {
  int fired = 0, reported = 0;
  SetCtlTimerPoolExceptionHandler([&](TCtlTimerPool*, std::exception_ptr) { ++reported; });
  pool->Add(1, 50, [&](TCtlTimerPool*) { ++fired; });
  const uint32_t id = service.Current();
  service.Fire(id);
  pool.reset();
  EXPECT_TRUE(service.live.empty()) << "the pool stopped its event";
  service.Fire(id); // a tick posted before the pool went
  // The stale tick after destruction neither runs the callback nor reaches the exception handler.
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(reported, 0);
}

TEST_F(TimerPoolTest, NoPlatformTimerRaisesOutOfResources) {
  // The fake refuses to create timers, so starting the pool on the first Add throws.
  service.exhausted = true;
  EXPECT_THROW(pool->Add(1, 100, nullptr), EOutOfResources);
}

class ApplicationTimerTest : public TimerPoolTest {
protected:
  // Timers live in the process-wide application pool, so every id taken is removed before the base
  // class uninstalls the fake service.
  void TearDown() override {
    for (uint16_t id : ids)
      CtlApplication().RemoveTimer(id);
    TimerPoolTest::TearDown();
  }
  std::vector<uint16_t> ids;
};

TEST_F(ApplicationTimerTest, IdsCountFromFD01AndRunOutAfter250) {
  for (int i = 0; i < 250; ++i)
    ids.push_back(CtlApplication().AddTimer(100, nullptr));
  EXPECT_EQ(ids.front(), 0xFD01);
  // The 250 ids run from 0xFD01 to 0xFDFA, and the 251st request gets 0 instead of an id.
  EXPECT_EQ(ids.back(), 0xFD00 + 250);
  EXPECT_EQ(CtlApplication().AddTimer(100, nullptr), 0);
  CtlApplication().RemoveTimer(0xFD05);
  EXPECT_EQ(CtlApplication().GetTimer(0xFD05), nullptr);
  EXPECT_EQ(CtlApplication().AddTimer(100, nullptr), 0xFD05); // the freed slot is taken again
  EXPECT_EQ(CtlApplication().TimerPool().MinInterval(), 50);
}

TEST_F(ApplicationTimerTest, ARefusedTimerLeavesNothingBehind) {
  // 120 is not a multiple of 50, so AddTimer returns 0 instead of throwing.
  EXPECT_EQ(CtlApplication().AddTimer(120, nullptr), 0);
  service.exhausted = true;
  EXPECT_EQ(CtlApplication().AddTimer(100, nullptr), 0);
  EXPECT_EQ(CtlApplication().TimerPool().Count(), 0);
  service.exhausted = false;
  ids.push_back(CtlApplication().AddTimer(100, nullptr));
  // Neither refusal used up an id, so the first successful timer still gets 0xFD01.
  EXPECT_EQ(ids.back(), 0xFD01);
}

TEST(CtlApplication, PatternBitmapIsACachedCheckerboard) {
  const QImage& red = CtlApplication().GetPatternBitmap(clRed);
  ASSERT_EQ(red.size(), QSize(8, 8));
  // The 8×8 pattern is white where x + y is even and the given colour where it is odd.
  EXPECT_EQ(red.pixel(0, 0) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(red.pixel(1, 0) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(red.pixel(0, 1) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(red.pixel(7, 7) & 0xFFFFFF, 0xFFFFFFu);
  // A second request for the same colour returns the same cached image.
  EXPECT_EQ(&CtlApplication().GetPatternBitmap(clRed), &red);
  EXPECT_EQ(CtlApplication().GetPatternBitmap(clBlue).pixel(1, 0) & 0xFFFFFF, 0x0000FFu);
}

TEST(CtlApplication, KeyboardStateNotifiesOnlyChanges) {
  TCtlApplication& app = CtlApplication();
  int changes = 0;
  app.OnKeyboardStateChange = [&] { ++changes; };
  const uint8_t old = app.KeyboardState();
  // Setting the current state again sends no notice; toggling the value 4 and toggling it back
  // send one notice each.
  app.SetKeyboardState(old);
  app.SetKeyboardState(uint8_t(old ^ 4));
  app.SetKeyboardState(old);
  app.OnKeyboardStateChange = nullptr;
  EXPECT_EQ(changes, 2);
  EXPECT_TRUE(app.LogFileName().endsWith(".LOG"));
  EXPECT_EQ(app.PerformanceFrequency(), PerfFrequency());
}

TEST(CtlIniCtrl, SettersKeepTheValuesConsistent) {
  TCtlIniCtrl ini;
  EXPECT_EQ(ini.Target, itAuto);
  // A name without an extension gets ".INI" appended, while a name with an extension is kept as
  // given.
  ini.SetIniFile("kestra");
  EXPECT_EQ(ini.IniFile(), "kestra.INI");
  ini.SetIniFile("kestra.cfg");
  EXPECT_EQ(ini.IniFile(), "kestra.cfg");
  ini.SetMaxEntries(40);
  ini.SetAlphaCounter(true);
  // Turning the alpha counter on cuts an earlier MaxEntries of 40 down to 26, and later values
  // above 26 are cut the same way.
  EXPECT_EQ(ini.MaxEntries(), 26);
  ini.SetMaxEntries(30);
  EXPECT_EQ(ini.MaxEntries(), 26);
  ini.SetNetUser(true);
  // Enabling the net user fills User with a name.
  EXPECT_FALSE(ini.User.isEmpty());
}

} // namespace
