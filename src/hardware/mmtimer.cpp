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
  stop_ = false;
  thread_ = std::thread([this, interval = interval_] { Run(interval); });
}

void TMMTimer::Stop() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard guard(lock_);
    stop_ = true;
  }
  wake_.notify_all();
  // A handler that stops its own timer can't wait for its own thread.
  if (thread_.get_id() == std::this_thread::get_id())
    thread_.detach();
  else
    thread_.join();
}

void TMMTimer::Run(uint32_t interval) {
  auto next = std::chrono::steady_clock::now();
  for (;;) {
    next += std::chrono::milliseconds(interval);
    {
      std::unique_lock guard(lock_);
      if (wake_.wait_until(guard, next, [this] { return stop_; })) return;
    }
    if (OnTimer) OnTimer(*this);
  }
}
