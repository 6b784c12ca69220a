// The timer thread: periods, restarts, handlers that stop or restart their
// own timer, and the refused interval.
#include "hardware/mmtimer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

TEST(MMTimer, TicksOnItsOwnThreadWhileEnabled) {
  TMMTimer timer;
  EXPECT_EQ(timer.Interval(), 100u);
  EXPECT_EQ(timer.Resolution(), 10u);
  std::atomic<int> ticks{0};
  std::atomic<bool> otherThread{true};
  const auto ui = std::this_thread::get_id();
  timer.OnTimer = [&](TMMTimer&) {
    otherThread = otherThread && std::this_thread::get_id() != ui;
    ++ticks;
  };
  timer.SetInterval(2);
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(ticks, 0) << "a new interval doesn't start a disabled timer";
  timer.SetEnabled(true);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (ticks < 3 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_GE(ticks, 3);
  EXPECT_TRUE(otherThread);
  timer.SetEnabled(false);
  const int stopped = ticks;
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(ticks, stopped);
}

TEST(MMTimer, AnIntervalTheServiceRefusesRaises) {
  TMMTimer timer;
  timer.SetInterval(0);
  EXPECT_THROW(timer.SetEnabled(true), EMMTimer);
  EXPECT_FALSE(timer.Enabled());
}

TEST(MMTimer, AHandlerMayStopItsOwnTimer) {
  auto timer = std::make_unique<TMMTimer>();
  std::atomic<int> ticks{0};
  timer->OnTimer = [&](TMMTimer& t) {
    ++ticks;
    t.SetEnabled(false);
  };
  timer->SetInterval(1);
  timer->SetEnabled(true);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (ticks < 1 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(ticks, 1);
}

// A handler that restarts its timer on the first tick: the old thread ends,
// so every later tick comes from the one new thread.
TEST(MMTimer, ARestartFromTheHandlerLeavesOneThreadTicking) {
  TMMTimer timer;
  std::mutex lock;
  std::vector<std::thread::id> tickers;
  timer.OnTimer = [&](TMMTimer& t) {
    bool first = false;
    {
      std::lock_guard guard(lock);
      tickers.push_back(std::this_thread::get_id());
      first = tickers.size() == 1;
    }
    if (first) t.SetEnabled(true);
  };
  timer.SetInterval(1);
  timer.SetEnabled(true);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  for (;;) {
    {
      std::lock_guard guard(lock);
      if (tickers.size() >= 20 || std::chrono::steady_clock::now() > until) break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  timer.SetEnabled(false);
  std::lock_guard guard(lock);
  ASSERT_GE(tickers.size(), 20u);
  EXPECT_EQ(std::count(tickers.begin(), tickers.end(), tickers[0]), 1) << "the first thread ticked again";
  EXPECT_EQ(std::count(tickers.begin(), tickers.end(), tickers[1]), std::ptrdiff_t(tickers.size() - 1));
}

// A meter stops its gap timer from the tick and its owner frees it at once:
// the freeing waits for the tick still in its handler.
TEST(MMTimer, FreeingWaitsForATickThatStoppedItsOwnTimer) {
  auto timer = std::make_unique<TMMTimer>();
  std::promise<void> stopped;
  std::atomic<bool> handlerDone{false};
  timer->OnTimer = [&](TMMTimer& t) {
    if (handlerDone) return;
    t.SetEnabled(false);
    stopped.set_value();
    // Still inside the tick while the owner frees the timer.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    handlerDone = true;
  };
  timer->SetInterval(1);
  timer->SetEnabled(true);
  stopped.get_future().wait();
  timer.reset();
  EXPECT_TRUE(handlerDone);
}

// A handler that frees its own timer: the tick's thread must not touch it afterwards.
TEST(MMTimer, AHandlerMayFreeItsOwnTimer) {
  auto timer = std::make_unique<TMMTimer>();
  std::promise<void> released;
  // Set when the last copy of the handler is gone, i.e. after its call returned.
  auto token = std::shared_ptr<void>(nullptr, [&](void*) { released.set_value(); });
  timer->OnTimer = [&timer, token](TMMTimer&) { timer.reset(); };
  token.reset();
  timer->SetInterval(1);
  timer->SetEnabled(true);
  released.get_future().wait();
  EXPECT_EQ(timer, nullptr);
}
