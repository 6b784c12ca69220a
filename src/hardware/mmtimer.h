// A periodic timer whose event runs on its own thread, finer than the
// user-interface timers; the serial meter protocols pace themselves with it.
#pragma once

#include <QString>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <thread>

class EMMTimer : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

class TMMTimer final {
public:
  TMMTimer() = default;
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
  void Start();
  void Stop();
  void Run(uint32_t interval, uint64_t run);

  std::atomic<bool> enabled_ = false;
  uint32_t interval_ = 100, resolution_ = 10;
  std::thread thread_;
  std::mutex lock_;
  std::condition_variable wake_;
  uint64_t run_ = 0; // each start's number; a run ends when it is no longer the last
};
