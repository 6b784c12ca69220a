// The timer in message mode against a hand-driven timer service, and in thread
// mode against real threads (waiting for ticks, never measuring them).
#include "controls/ctlhitimer.h"

#include "fake_timer_service.h"
#include "platform/clock.h"
#include "test_support.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <vector>

namespace {

// Each test installs the fake timer service, and TearDown removes it and the exception handler, so
// neither reaches the next test.
class HiTimerTest : public ApplicationTest {
protected:
  void SetUp() override { SetTimerService(&service); }
  void TearDown() override {
    SetTimerService(nullptr);
    SetHiTimerExceptionHandler(nullptr);
  }

  // A message-mode timer with a counting handler, running.
  std::unique_ptr<TCtlHiTimer> Running(uint32_t interval = 50) {
    // Message mode is chosen and the handler assigned before enabling, so the timer arms its
    // service event as soon as it is enabled.
    auto timer = std::make_unique<TCtlHiTimer>();
    timer->SetUseThread(false);
    timer->SetInterval(interval);
    timer->SetOnTimer([this](TCtlHiTimer*) { ++ticks; });
    timer->SetEnabled(true);
    return timer;
  }

  FakeTimerService service{5};
  int ticks = 0;
};

// Polls until done() holds or 20 seconds pass, processing events each round so ticks posted to the
// user interface thread get delivered; a false result lets ASSERT_TRUE fail instead of hanging.
template <class Done> bool WaitFor(Done done) {
  QDeadlineTimer deadline(20000);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(1);
  }
  return true;
}

TEST_F(HiTimerTest, Defaults) {
  TCtlHiTimer timer;
  EXPECT_FALSE(timer.Enabled());
  EXPECT_EQ(timer.Interval(), 1000u);
  EXPECT_FALSE(timer.OnTimer());
  EXPECT_TRUE(timer.Synchronize());
  EXPECT_TRUE(timer.UseThread());
  EXPECT_EQ(timer.ThreadPriority(), tpNormal);
  EXPECT_EQ(timer.MinPeriod(), 5u);
  EXPECT_EQ(timer.MaxPeriod(), 1'800'000u);
}

TEST_F(HiTimerTest, IntervalOutsideThePeriodRangeBecomes1000) {
  struct Case {
    uint32_t set, stored;
  };
  // Values outside the 5 to 1 800 000 period range fall back to 1000 rather than being clamped, so
  // 4 becomes 1000, not 5; both bounds are accepted.
  const Case cases[] = {{0, 1000}, {4, 1000}, {5, 5}, {50, 50}, {1'800'000, 1'800'000}, {1'800'001, 1000}};
  for (const Case& c : cases) {
    TCtlHiTimer timer;
    timer.SetInterval(c.set);
    EXPECT_EQ(timer.Interval(), c.stored) << c.set;
  }
}

TEST_F(HiTimerTest, IntervalChangeRestartsWithTheNewPeriodAndSameValueDoesNot) {
  auto timer = Running(50);
  const uint32_t first = service.Current();
  ASSERT_NE(first, 0u);
  EXPECT_EQ(service.periods[first], 50u);
  timer->SetInterval(50);
  // lastId still being the first event shows that an unchanged interval created no new event.
  EXPECT_EQ(service.lastId, first);
  timer->SetInterval(20);
  EXPECT_NE(service.Current(), first);
  EXPECT_EQ(service.periods[service.Current()], 20u);
}

TEST_F(HiTimerTest, EnabledWithoutHandlerArmsNothingUntilOneIsAssigned) {
  TCtlHiTimer timer;
  timer.SetUseThread(false);
  timer.SetEnabled(true);
  // lastId 0 means no event was ever created: an enabled timer without a handler stays disarmed.
  EXPECT_EQ(service.lastId, 0u);
  timer.SetOnTimer([this](TCtlHiTimer*) { ++ticks; });
  ASSERT_NE(service.Current(), 0u);
  EXPECT_EQ(service.periods[service.Current()], 1000u);
  service.Fire(service.Current());
  EXPECT_EQ(ticks, 1);
}

TEST_F(HiTimerTest, HandlerGetsTheTimerAsSender) {
  TCtlHiTimer timer;
  TCtlHiTimer* sender = nullptr;
  timer.SetUseThread(false);
  timer.SetOnTimer([&](TCtlHiTimer* s) { sender = s; });
  timer.SetEnabled(true);
  service.Fire(service.Current());
  EXPECT_EQ(sender, &timer);
}

TEST_F(HiTimerTest, ReassigningTheHandlerRestartsAndOldTicksAreIgnored) {
  auto timer = Running();
  const uint32_t old = service.Current();
  int second = 0;
  timer->SetOnTimer([&](TCtlHiTimer*) { ++second; });
  const uint32_t now = service.Current();
  EXPECT_NE(now, old);
  // Each restart gets a new event id, and ticks of the old id reach neither handler.
  service.Fire(old);
  EXPECT_EQ(ticks + second, 0);
  service.Fire(now);
  EXPECT_EQ(second, 1);
  timer->SetOnTimer(timer->OnTimer()); // the same handler restarts too
  EXPECT_NE(service.Current(), now);
}

TEST_F(HiTimerTest, TickQueuedBeforeDisablingDoesNotRun) {
  auto timer = Running();
  const uint32_t id = service.Current();
  timer->SetEnabled(false);
  // Disabling kills the event at once; a tick of its id fired afterwards is ignored.
  EXPECT_TRUE(service.live.empty());
  service.Fire(id);
  EXPECT_EQ(ticks, 0);
  timer->SetEnabled(true); // re-enabling does not revive the old event's ticks either
  service.Fire(id);
  EXPECT_EQ(ticks, 0);
  service.Fire(service.Current());
  EXPECT_EQ(ticks, 1);
}

TEST_F(HiTimerTest, TickDuringTheHandlerIsDropped) {
  TCtlHiTimer timer;
  timer.SetUseThread(false);
  timer.SetOnTimer([&](TCtlHiTimer*) {
    // Fires a second tick from inside the handler; it is dropped instead of nesting, so the first
    // Fire yields one call, not two.
    if (++ticks == 1) service.Fire(service.Current()); // as if the handler processed messages
  });
  timer.SetEnabled(true);
  service.Fire(service.Current());
  EXPECT_EQ(ticks, 1);
  service.Fire(service.Current());
  EXPECT_EQ(ticks, 2);
}

TEST_F(HiTimerTest, ThrowingHandlerIsReportedAndLaterTicksStillRun) {
  TCtlHiTimer timer;
  std::vector<std::string> reported;
  // Exceptions escaping the handler go to this global handler with the timer as sender; the timer
  // keeps ticking afterwards.
  SetHiTimerExceptionHandler([&](TCtlHiTimer* sender, std::exception_ptr error) {
    EXPECT_EQ(sender, &timer);
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      reported.emplace_back(e.what());
    }
  });
  timer.SetUseThread(false);
  timer.SetOnTimer([&](TCtlHiTimer*) {
    if (++ticks == 1) throw std::runtime_error("kaputt");
  });
  timer.SetEnabled(true);
  service.Fire(service.Current());
  service.Fire(service.Current());
  EXPECT_EQ(ticks, 2);
  EXPECT_EQ(reported, std::vector<std::string>{"kaputt"});
}

TEST_F(HiTimerTest, ThreadPriorityRestartsOnlyInThreadMode) {
  auto timer = Running();
  const uint32_t id = service.Current();
  timer->SetThreadPriority(tpHighest);
  EXPECT_EQ(timer->ThreadPriority(), tpHighest);
  // In message mode the priority is only stored: the event id stays the same and no new event is
  // created.
  EXPECT_EQ(service.Current(), id);
  EXPECT_EQ(service.lastId, id);
}

TEST_F(HiTimerTest, NoEventAvailableThrowsAndKeepsEnabled) {
  TCtlHiTimer timer;
  timer.SetUseThread(false);
  timer.SetOnTimer([this](TCtlHiTimer*) { ++ticks; });
  service.exhausted = true;
  EXPECT_EQ(MessageOf<EOutOfResources>([&] { timer.SetEnabled(true); }),
            QString::fromUtf8("Nicht genügend Timer verfügbar"));
  EXPECT_TRUE(timer.Enabled());
  EXPECT_TRUE(service.live.empty());
  service.exhausted = false;
  // Any later change that restarts the timer tries again to create the event.
  timer.SetInterval(100); // a later change starts it
  ASSERT_NE(service.Current(), 0u);
  service.Fire(service.Current());
  EXPECT_EQ(ticks, 1);
}

TEST_F(HiTimerTest, SwitchingModesMovesBetweenServiceAndWorker) {
  TCtlHiTimer timer;
  timer.SetOnTimer([](TCtlHiTimer*) {});
  // The longest allowed interval keeps the worker from ticking while the test runs.
  timer.SetInterval(1'800'000); // the worker sleeps and never ticks here
  timer.SetEnabled(true);
  EXPECT_EQ(service.lastId, 0u) << "thread mode uses no service event";
  timer.SetUseThread(false);
  EXPECT_NE(service.Current(), 0u);
  timer.SetUseThread(true);
  // Switching back to thread mode kills the service event the message mode had created.
  EXPECT_TRUE(service.live.empty());
}

TEST_F(HiTimerTest, DestroyingKillsTheEventAndLateTicksAreHarmless) {
  auto timer = Running();
  const uint32_t id = service.Current();
  timer.reset();
  EXPECT_TRUE(service.live.empty());
  service.Fire(id);
  EXPECT_EQ(ticks, 0);
}

TEST_F(HiTimerTest, HandlerMayDestroyItsTimer) {
  auto* timer = new TCtlHiTimer;
  timer->SetUseThread(false);
  timer->SetOnTimer([this](TCtlHiTimer* sender) {
    ++ticks;
    delete sender;
  });
  timer->SetEnabled(true);
  const uint32_t id = service.Current();
  // The handler deletes the timer during the first tick; the second Fire of the same id must find
  // no timer and run nothing.
  service.Fire(id);
  service.Fire(id);
  EXPECT_EQ(ticks, 1);
  EXPECT_TRUE(service.live.empty());
}

TEST_F(HiTimerTest, HandlerMayClearItselfWhileRunning) {
  TCtlHiTimer timer;
  auto state = std::make_shared<std::vector<int>>();
  timer.SetUseThread(false);
  timer.SetOnTimer([state](TCtlHiTimer* sender) {
    sender->SetEnabled(false);
    sender->SetOnTimer(nullptr);
    // The handler clears itself while it runs; its captures must stay alive until it returns, and
    // the shared_ptr lets the test check the result afterwards.
    state->push_back(1); // its captures must still be alive here
  });
  timer.SetEnabled(true);
  service.Fire(service.Current());
  EXPECT_EQ(*state, std::vector<int>{1});
  EXPECT_TRUE(service.live.empty());
}

// The parameter is the Synchronize setting, so each threaded test runs once with it off and once
// with it on.
class HiTimerThreadTest : public HiTimerTest, public ::testing::WithParamInterface<bool> {};

TEST_P(HiTimerThreadTest, WorkerTicksUntilStoppedAndNeverAfter) {
  const bool synchronize = GetParam();
  // The counters are atomic because without Synchronize the handler runs on the worker thread.
  std::atomic<int> count{0};
  std::atomic<bool> onUiThread{true};
  QThread* ui = QThread::currentThread();
  {
    TCtlHiTimer timer;
    timer.SetSynchronize(synchronize);
    timer.SetInterval(5);
    timer.SetThreadPriority(tpHigher);
    timer.SetOnTimer([&](TCtlHiTimer*) {
      if (QThread::currentThread() != ui) onUiThread = false;
      ++count;
    });
    timer.SetEnabled(true);
    ASSERT_TRUE(WaitFor([&] { return count >= 3; }));
    timer.SetEnabled(false);
    const int stopped = count;
    // Pumps events for about 20 ms so that any tick still queued or posted would be delivered and
    // show up in count.
    for (int i = 0; i < 20; ++i) {
      QCoreApplication::processEvents();
      QThread::msleep(1);
    }
    EXPECT_EQ(count, stopped) << "handler called after the stop";
    // Re-enabled so that leaving the scope destroys the timer while its worker is running.
    timer.SetEnabled(true); // and destroyed while running
    ASSERT_TRUE(WaitFor([&] { return count >= stopped + 1; }));
  }
  const int destroyed = count;
  for (int i = 0; i < 20; ++i) {
    QCoreApplication::processEvents();
    QThread::msleep(1);
  }
  EXPECT_EQ(count, destroyed) << "handler called after the timer was destroyed";
  // onUiThread only ever turns false, so it ends true exactly when every call ran on the user
  // interface thread, which is required precisely with Synchronize on.
  EXPECT_EQ(onUiThread, synchronize);
}

TEST_P(HiTimerThreadTest, HandlerMayStopItsOwnWorker) {
  std::atomic<int> count{0};
  std::atomic<bool> stopped{false};
  TCtlHiTimer timer;
  timer.SetSynchronize(GetParam());
  timer.SetInterval(5);
  timer.SetOnTimer([&](TCtlHiTimer* sender) {
    ++count;
    sender->SetEnabled(false);
    stopped = true;
  });
  timer.SetEnabled(true);
  ASSERT_TRUE(WaitFor([&] { return stopped.load(); }));
  for (int i = 0; i < 30; ++i) {
    QCoreApplication::processEvents();
    QThread::msleep(1);
  }
  // The handler disables its own timer in its first tick; no further call may follow, whether it
  // runs on the worker or on the user interface thread.
  EXPECT_EQ(count, 1);
  EXPECT_FALSE(timer.Enabled());
}

TEST_P(HiTimerThreadTest, ThrowingHandlerIsReportedOnTheUserInterfaceThread) {
  int reported = 0;
  QThread* ui = QThread::currentThread();
  SetHiTimerExceptionHandler([&](TCtlHiTimer*, std::exception_ptr) {
    // Reports arrive on the user interface thread even when the handler itself ran on the worker,
    // so the plain int counter is enough.
    EXPECT_EQ(QThread::currentThread(), ui);
    ++reported;
  });
  TCtlHiTimer timer;
  timer.SetSynchronize(GetParam());
  timer.SetInterval(5);
  timer.SetOnTimer([](TCtlHiTimer*) { throw std::runtime_error("kaputt"); });
  timer.SetEnabled(true);
  // Waiting for two reports shows that ticking goes on after a throwing call.
  ASSERT_TRUE(WaitFor([&] { return reported >= 2; }));
  timer.SetEnabled(false);
}

INSTANTIATE_TEST_SUITE_P(Synchronize, HiTimerThreadTest, ::testing::Bool());

} // namespace
