// The high-resolution timer: calls its handler every Interval milliseconds, either
// from the periodic timer service on the user-interface thread or from a worker thread.
#pragma once

#include <QObject>
#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>

class QThread;
class TCtlHiTimer;

// The timer service has no event left.
class EOutOfResources : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

enum TThreadPriority : uint8_t { tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical };

using TNotifyEvent = std::function<void(TCtlHiTimer* sender)>;

// Where an exception thrown by a timer handler is reported, on the user-interface
// thread; the application installs its own. Without one it goes to the log.
using THandleException = std::function<void(TCtlHiTimer* sender, std::exception_ptr error)>;
void SetHiTimerExceptionHandler(THandleException handler);

class TCtlHiTimer final : public QObject {
public:
  explicit TCtlHiTimer(QObject* owner = nullptr);
  ~TCtlHiTimer() override;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool value); // throws EOutOfResources when no event is available
  uint32_t Interval() const { return interval_; }
  void SetInterval(uint32_t ms); // outside MinPeriod..MaxPeriod becomes 1000
  const TNotifyEvent& OnTimer() const { return onTimer_; }
  void SetOnTimer(TNotifyEvent handler); // always restarts
  bool Synchronize() const { return synchronize_; }
  void SetSynchronize(bool value) { synchronize_ = value; }
  bool UseThread() const { return useThread_; }
  void SetUseThread(bool value);
  TThreadPriority ThreadPriority() const { return threadPriority_; }
  void SetThreadPriority(TThreadPriority value);

  uint32_t MinPeriod() const { return minPeriod_; }
  uint32_t MaxPeriod() const { return maxPeriod_; }

private:
  struct Worker;
  void UpdateTimer();
  void StopWorker();
  void StartWorker();
  void Tick(uint32_t id);
  void SyncTick(const std::shared_ptr<Worker>& worker);
  void DoTimer();
  void CallHandler();

  std::atomic<bool> enabled_{false};
  std::atomic<bool> synchronize_{true};
  uint32_t interval_ = 1000;
  TNotifyEvent onTimer_;
  bool useThread_ = true;
  TThreadPriority threadPriority_ = tpNormal;
  bool busy_ = false;
  bool destroying_ = false;
  uint32_t timerId_ = 0;
  uint32_t minPeriod_ = 0, maxPeriod_ = 0;
  std::shared_ptr<Worker> worker_;
  QThread* thread_ = nullptr;
};
