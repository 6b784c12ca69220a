// The injectable clock and timer service, and the real timer service's ticks.
#include "platform/clock.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTest>
#include <QThread>
#include <atomic>

// Qt's hooks for tools that follow objects: every QObject made and destroyed.
extern quintptr Q_CORE_EXPORT qtHookData[];

namespace {

constexpr int AddQObjectHook = 3, RemoveQObjectHook = 4;
std::atomic<int> liveObjects{0};

// Counts the QObjects made and destroyed while it lives.
class TObjectCount {
public:
  TObjectCount() : add_(qtHookData[AddQObjectHook]), remove_(qtHookData[RemoveQObjectHook]) {
    liveObjects = 0;
    qtHookData[AddQObjectHook] = reinterpret_cast<quintptr>(+[](QObject*) { ++liveObjects; });
    qtHookData[RemoveQObjectHook] = reinterpret_cast<quintptr>(+[](QObject*) { --liveObjects; });
  }
  ~TObjectCount() {
    qtHookData[AddQObjectHook] = add_;
    qtHookData[RemoveQObjectHook] = remove_;
  }
  int Live() const { return liveObjects; }

private:
  quintptr add_, remove_;
};

class FakeClock final : public TClock {
public:
  int64_t now = 0, frequency = 1000;
  int64_t Counter() override { return now; }
  int64_t Frequency() override { return frequency; }
};

class FakeTimerService final : public TTimerService {
public:
  uint32_t MinPeriod() const override { return 5; }
  uint32_t MaxPeriod() const override { return 10; }
  uint32_t SetEvent(uint32_t, TickFn) override { return 77; }
  void KillEvent(uint32_t) override {}
};

} // namespace

TEST(Clock, SystemClockCountsNanosecondsUpwards) {
  EXPECT_EQ(Clock().Frequency(), 1'000'000'000);
  EXPECT_EQ(PerfFrequency(), 1'000'000'000);
  const int64_t first = Clock().Counter();
  EXPECT_GE(Clock().Counter(), first);
}

TEST(Clock, AFakeClockReplacesTheSystemClock) {
  FakeClock fake;
  fake.now = 2500;
  SetClock(&fake);
  EXPECT_EQ(&Clock(), &fake);
  EXPECT_EQ(PerfFrequency(), 1000);
  EXPECT_DOUBLE_EQ(Clock().Seconds(), 2.5);
  SetClock(nullptr);
  EXPECT_NE(&Clock(), &fake);
  EXPECT_EQ(PerfFrequency(), 1'000'000'000);
}

// Whole milliseconds at any uptime, the nanosecond counter of a machine up for
// months included, where the counter times 1000 overflows 64 bits.
TEST(Clock, TheTickCountIsWholeMillisecondsAtAnyUptime) {
  constexpr int64_t day = 86'400;
  const struct {
    int64_t frequency, counter, ms;
  } cases[] = {
      {1'000'000'000, 0, 0},
      {1'000'000'000, 1'999'999, 1},
      {1'000'000'000, 100 * day * 1'000'000'000, 100 * day * 1000},
      {1'000'000'000, 120 * day * 1'000'000'000 + 123'456'789, 120 * day * 1000 + 123},
      {1'000'000'000, 200 * day * 1'000'000'000, 200 * day * 1000},
      {1'000'000'000, INT64_MAX, INT64_MAX / 1'000'000},
      {3'579'545, 3'579'545LL * 200 * day + 3'579'000, 200 * day * 1000 + 999},
      {10'000'000, 10'000'000LL * 3 + 9'999, 3000},
      {1000, 2500, 2500},
  };
  FakeClock fake;
  SetClock(&fake);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.counter << " at " << c.frequency << " Hz");
    fake.frequency = c.frequency;
    fake.now = c.counter;
    EXPECT_EQ(TickMs(), c.ms);
  }
  SetClock(nullptr);
}

TEST(TimerService, AFakeServiceReplacesTheRealOne) {
  FakeTimerService fake;
  SetTimerService(&fake);
  EXPECT_EQ(TimerService().SetEvent(7, [](uint32_t) {}), 77u);
  SetTimerService(nullptr);
  EXPECT_EQ(TimerService().MinPeriod(), 1u);
  EXPECT_GE(TimerService().MaxPeriod(), 1'800'000u);
}

TEST(TimerService, RefusesWhatItCannotRun) {
  TTimerService& service = TimerService();
  EXPECT_EQ(service.SetEvent(0, [](uint32_t) {}), 0u);
  EXPECT_EQ(service.SetEvent(service.MaxPeriod() + 1, [](uint32_t) {}), 0u);
  EXPECT_EQ(service.SetEvent(10, nullptr), 0u);
  service.KillEvent(123456); // unknown ids are ignored
}

// Event A kills itself in its first tick; event B keeps running meanwhile, and
// A, had it survived, would tick with it.
TEST(TimerService, TicksOnTheSettingThreadUntilKilled) {
  EnsureApplication();

  TTimerService& service = TimerService();
  int ticksA = 0, ticksB = 0;
  bool onThisThread = true;
  uint32_t idA = 0;
  idA = service.SetEvent(1, [&](uint32_t id) {
    ++ticksA;
    onThisThread = onThisThread && QThread::currentThread() == QCoreApplication::instance()->thread();
    EXPECT_EQ(id, idA);
    service.KillEvent(id);
  });
  const uint32_t idB = service.SetEvent(1, [&](uint32_t id) {
    EXPECT_EQ(id, idB);
    ++ticksB;
  });
  ASSERT_NE(idA, 0u);
  EXPECT_EQ(idB, idA + 1);
  EXPECT_TRUE(QTest::qWaitFor([&] { return ticksB >= 20; }, 10'000));
  service.KillEvent(idB);
  EXPECT_EQ(ticksA, 1);
  EXPECT_TRUE(onThisThread);
}

// A tick that stops its own event and sets another, as a recording restarted
// from its own tick does: the new event may run on the same timer, and ticks
// from its own first period on, not within the tick that set it.
TEST(TimerService, ATickThatReplacesItsEventStartsTheNewOneAfresh) {
  EnsureApplication();
  TTimerService& service = TimerService();
  int first = 0, second = 0;
  uint32_t next = 0;
  const uint32_t id = service.SetEvent(1, [&](uint32_t own) {
    ++first;
    service.KillEvent(own);
    next = service.SetEvent(1, [&](uint32_t) { ++second; });
    EXPECT_EQ(second, 0);
  });
  ASSERT_NE(id, 0u);
  EXPECT_TRUE(QTest::qWaitFor([&] { return second >= 5; }, 10'000));
  service.KillEvent(next);
  EXPECT_EQ(first, 1);
}

// A recording started and stopped by the circuit many times in one run: events
// are only processed as the run loop does, which never frees what is handed to
// deleteLater, and the timers stay as many as run at once.
TEST(TimerService, StartsAndStopsKeepTheTimersItHolds) {
  EnsureApplication();
  TTimerService& service = TimerService();
  const TObjectCount objects;
  for (int k = 0; k < 1000; ++k) {
    const uint32_t id = service.SetEvent(20, [](uint32_t) {});
    ASSERT_NE(id, 0u);
    service.KillEvent(id);
    QCoreApplication::processEvents();
  }
  EXPECT_LE(objects.Live(), 1);
}
