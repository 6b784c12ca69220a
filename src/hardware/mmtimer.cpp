// Periods are kept against the steady clock, so a slow handler doesn't make the timer drift.
#include "hardware/mmtimer.h"

#include <algorithm>
#include <chrono>

namespace {
constexpr uint32_t MaxPeriod = 1'000'000; // what the timer service accepts

class TSteadySource final : public TMMTimeSource {
public:
  TimePoint Now() override { return std::chrono::steady_clock::now(); }
  bool WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& wake, TimePoint deadline,
                 const std::function<bool()>& stopped) override {
    return wake.wait_until(lock, deadline, stopped);
  }
};

TSteadySource steadySource;
std::atomic<TMMTimeSource*> timeSource{&steadySource};
} // namespace

void SetMMTimeSource(TMMTimeSource* source) { timeSource = source ? source : &steadySource; }

TMMTimer::~TMMTimer() {
  Stop();
  // Freed from a handler: every other tick still ends first, as its handler holds
  // this timer; the caller's own thread is let go and touches only the shared part.
  std::vector<TTicker> others;
  {
    std::lock_guard guard(shared_->lock);
    for (TTicker& ticker : retired_)
      if (ticker.thread.get_id() == std::this_thread::get_id())
        ticker.thread.detach();
      else
        others.push_back(std::move(ticker));
    retired_.clear();
  }
  for (TTicker& ticker : others)
    ticker.thread.join();
}

void TMMTimer::SetEnabled(bool enabled) {
  if (enabled)
    Start();
  else
    Stop();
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
  std::lock_guard guard(shared_->lock);
  // Before the thread: a handler that stops the timer on the first tick, which
  // may come before this start returns, leaves it stopped.
  enabled_ = true;
  current_.done = std::make_shared<std::atomic<bool>>(false);
  current_.thread = std::thread([this, shared = shared_, source = timeSource.load(), interval = interval_,
                                 run = shared_->run, done = current_.done] {
    Run(shared, source, interval, run);
    *done = true;
  });
}

// Waits for every timer thread but the caller's. A handler waits only for
// threads that finished already, so two handlers never wait for each other.
void TMMTimer::Stop() {
  std::vector<TTicker> finishing;
  {
    std::lock_guard guard(shared_->lock);
    ++shared_->run;
    enabled_ = false;
    if (current_.thread.joinable()) retired_.push_back(std::move(current_));
    current_ = {};
    const auto self = std::this_thread::get_id();
    const bool inHandler = std::any_of(retired_.begin(), retired_.end(),
                                       [self](const TTicker& t) { return t.thread.get_id() == self; });
    for (auto it = retired_.begin(); it != retired_.end();)
      if (it->thread.get_id() != self && (!inHandler || *it->done)) {
        finishing.push_back(std::move(*it));
        it = retired_.erase(it);
      } else {
        ++it;
      }
  }
  shared_->wake.notify_all();
  for (TTicker& ticker : finishing)
    ticker.thread.join();
}

void TMMTimer::Run(std::shared_ptr<TShared> shared, TMMTimeSource* source, uint32_t interval, uint64_t run) {
  auto next = source->Now();
  for (;;) {
    next += std::chrono::milliseconds(interval);
    {
      std::unique_lock guard(shared->lock);
      if (source->WaitUntil(guard, shared->wake, next, [&] { return shared->run != run; })) return;
    }
    // A copy: the handler may free the timer, and with it OnTimer.
    if (const auto handler = OnTimer) handler(*this);
  }
}
