// Periods are kept against the steady clock, so a slow handler doesn't make the timer drift.
#include "hardware/mmtimer.h"

#include <chrono>

namespace {
constexpr uint32_t MaxPeriod = 1'000'000; // what the timer service accepts
}

TMMTimer::~TMMTimer() { Stop(); }

void TMMTimer::SetEnabled(bool enabled) {
  if (enabled) {
    Start();
    enabled_ = true;
  } else {
    Stop();
    enabled_ = false;
  }
}

void TMMTimer::SetInterval(uint32_t ms) {
  interval_ = ms;
  if (enabled_) Start();
}

void TMMTimer::SetResolution(uint32_t ms) {
  resolution_ = ms;
  if (enabled_) Start();
}

void TMMTimer::Start() {
  Stop();
  if (interval_ == 0 || interval_ > MaxPeriod) throw EMMTimer("Unable to start multimedia timer.");
  // Under the lock, so a handler that stops or restarts the timer on the
  // first tick finds the thread in place: the run waits for the lock first.
  std::lock_guard guard(lock_);
  thread_ = std::thread([this, interval = interval_, run = run_] { Run(interval, run); });
}

void TMMTimer::Stop() {
  std::thread old;
  {
    std::lock_guard guard(lock_);
    ++run_;
    old = std::move(thread_);
  }
  wake_.notify_all();
  if (!old.joinable()) return;
  // A handler that stops or restarts its own timer can't wait for its own thread.
  if (old.get_id() == std::this_thread::get_id())
    old.detach();
  else
    old.join();
}

void TMMTimer::Run(uint32_t interval, uint64_t run) {
  auto next = std::chrono::steady_clock::now();
  for (;;) {
    next += std::chrono::milliseconds(interval);
    {
      std::unique_lock guard(lock_);
      if (wake_.wait_until(guard, next, [this, run] { return run_ != run; })) return;
    }
    if (OnTimer) OnTimer(*this);
  }
}
