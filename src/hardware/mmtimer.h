// A periodic timer whose event runs on its own thread, finer than the
// user-interface timers; the serial meter protocols pace themselves with it.
#pragma once

#include <QString>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

class EMMTimer : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// Where the timer threads take the time and wait for their next tick; tests
// put in one they drive, so that no test waits for real periods.
class TMMTimeSource {
public:
  using TimePoint = std::chrono::steady_clock::time_point;
  virtual ~TMMTimeSource() = default;
  virtual TimePoint Now() = 0;
  // Waits on `wake` (with `lock` held) until `deadline` or until `stopped`
  // holds; true when it ended by `stopped`.
  virtual bool WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& wake,
                         TimePoint deadline, const std::function<bool()>& stopped) = 0;
};
// Takes effect for timers started afterwards; nullptr restores the steady clock.
void SetMMTimeSource(TMMTimeSource* source);

class TMMTimer final {
public:
  TMMTimer() = default;
  // Stops the timer and waits for a tick in progress, also one whose handler
  // stopped the timer. From inside a handler it frees the timer at once: that
  // tick's thread touches nothing of it after the handler returns.
  ~TMMTimer();
  TMMTimer(const TMMTimer&) = delete;
  TMMTimer& operator=(const TMMTimer&) = delete;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  uint32_t Interval() const { return interval_; }
  void SetInterval(uint32_t ms);
  uint32_t Resolution() const { return resolution_; }
  void SetResolution(uint32_t ms);

  // Called once per period on the timer thread: touch only what tolerates that.
  std::function<void(TMMTimer&)> OnTimer;

private:
  // What the timer threads share with the timer; it outlives a timer freed by its own handler.
  struct TShared {
    std::mutex lock;
    std::condition_variable wake;
    uint64_t run = 0; // each start's number; a run ends when it is no longer the last
  };
  struct TTicker {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
  };

  void Start();
  void Stop();
  void Run(std::shared_ptr<TShared> shared, TMMTimeSource* source, uint32_t interval, uint64_t run);

  std::atomic<bool> enabled_ = false;
  uint32_t interval_ = 100, resolution_ = 10;
  std::shared_ptr<TShared> shared_ = std::make_shared<TShared>();
  TTicker current_;              // under shared_->lock, like retired_
  std::vector<TTicker> retired_; // stopped from their own handler, finishing that tick
};
