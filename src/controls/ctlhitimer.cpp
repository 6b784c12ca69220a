// Message mode takes ticks from the periodic timer service; thread mode runs a
// worker that sleeps Interval and then calls the handler, through the
// user-interface thread when Synchronize is set. Every change stops and restarts.
#include "controls/ctlhitimer.h"

#include "platform/clock.h"

#include <QPointer>
#include <QThread>
#include <QtGlobal>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <utility>

namespace {

THandleException& ExceptionHandler() {
  static THandleException handler;
  return handler;
}

void ReportException(TCtlHiTimer* sender, std::exception_ptr error) {
  if (ExceptionHandler()) {
    ExceptionHandler()(sender, error);
    return;
  }
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    qWarning("Timer handler failed: %s", e.what());
  } catch (...) {
    qWarning("Timer handler failed");
  }
}

} // namespace

void SetHiTimerExceptionHandler(THandleException handler) { ExceptionHandler() = std::move(handler); }

// What the worker thread and the timer share. `stop` is set once, by whoever stops
// the worker; after it the worker touches neither the timer nor its handler.
struct TCtlHiTimer::Worker {
  std::mutex lock;
  std::condition_variable wake;
  bool stop = false;
  bool pending = false; // a synchronised tick waits for the user-interface thread
  TNotifyEvent handler; // the worker's own copy: the timer's may be reassigned meanwhile
};

TCtlHiTimer::TCtlHiTimer(QObject* owner) : QObject(owner) {
  minPeriod_ = TimerService().MinPeriod();
  maxPeriod_ = TimerService().MaxPeriod();
}

TCtlHiTimer::~TCtlHiTimer() {
  onTimer_ = nullptr;
  destroying_ = true;
  UpdateTimer();
  enabled_ = false;
}

void TCtlHiTimer::SetEnabled(bool value) {
  if (value == enabled_) return;
  enabled_ = value;
  UpdateTimer();
}

void TCtlHiTimer::SetInterval(uint32_t ms) {
  if (ms == interval_) return;
  interval_ = ms >= minPeriod_ && ms <= maxPeriod_ ? ms : 1000;
  UpdateTimer();
}

void TCtlHiTimer::SetOnTimer(TNotifyEvent handler) {
  onTimer_ = std::move(handler);
  UpdateTimer();
}

void TCtlHiTimer::SetUseThread(bool value) {
  if (value == useThread_) return;
  useThread_ = value;
  UpdateTimer();
}

void TCtlHiTimer::SetThreadPriority(TThreadPriority value) {
  if (value == threadPriority_) return;
  threadPriority_ = value;
  if (useThread_) UpdateTimer();
}

void TCtlHiTimer::UpdateTimer() {
  StopWorker();
  if (timerId_ != 0) {
    TimerService().KillEvent(timerId_);
    // Forgotten, so that ticks the old event already posted find no match and
    // a stale id is never killed twice (the service may have handed it out again).
    timerId_ = 0;
  }
  if (destroying_ || !enabled_ || !onTimer_) return;
  if (useThread_) {
    StartWorker();
    return;
  }
  if (interval_ == 0) return;
  timerId_ = TimerService().SetEvent(interval_, [self = QPointer<TCtlHiTimer>(this)](uint32_t id) {
    if (self) self->Tick(id);
  });
  busy_ = false;
  if (timerId_ == 0) throw EOutOfResources("Nicht genügend Timer verfügbar");
}

void TCtlHiTimer::Tick(uint32_t id) {
  if (id == 0 || id != timerId_ || busy_) return;
  busy_ = true;
  const QPointer<TCtlHiTimer> self(this);
  CallHandler();
  if (self) busy_ = false; // the handler may have destroyed its timer
}

void TCtlHiTimer::DoTimer() {
  // A copy, since a handler may reassign or clear OnTimer (or destroy the timer) while it runs.
  if (const TNotifyEvent handler = onTimer_) handler(this);
}

void TCtlHiTimer::CallHandler() {
  try {
    DoTimer();
  } catch (...) {
    ReportException(this, std::current_exception());
  }
}

void TCtlHiTimer::StartWorker() {
  auto worker = std::make_shared<Worker>();
  worker->handler = onTimer_;
  const auto interval = std::chrono::milliseconds(interval_);
  thread_ = QThread::create([this, worker, interval] {
    std::unique_lock lock(worker->lock);
    for (;;) {
      if (worker->wake.wait_for(lock, interval, [&] { return worker->stop; })) return;
      if (!enabled_) continue;
      if (synchronize_) {
        // One tick at a time: wait until the user-interface thread has run it, or until stopped.
        worker->pending = true;
        QMetaObject::invokeMethod(
            this, [this, worker] { SyncTick(worker); }, Qt::QueuedConnection);
        worker->wake.wait(lock, [&] { return worker->stop || !worker->pending; });
        continue;
      }
      lock.unlock();
      std::exception_ptr error;
      try {
        worker->handler(this);
      } catch (...) {
        error = std::current_exception();
      }
      lock.lock();
      // Only while not stopped is the timer sure to be alive: whoever stops it from
      // another thread waits here for the worker to end.
      if (error && !worker->stop)
        QMetaObject::invokeMethod(
            this, [this, error] { ReportException(this, error); }, Qt::QueuedConnection);
    }
  });
  worker_ = worker;
  thread_->start(QThread::Priority(threadPriority_));
}

void TCtlHiTimer::SyncTick(const std::shared_ptr<Worker>& worker) {
  {
    std::lock_guard lock(worker->lock);
    if (worker->stop) return;
  }
  CallHandler();
  {
    std::lock_guard lock(worker->lock);
    worker->pending = false;
  }
  worker->wake.notify_all();
}

void TCtlHiTimer::StopWorker() {
  if (!worker_) return;
  {
    std::lock_guard lock(worker_->lock);
    worker_->stop = true;
  }
  worker_->wake.notify_all();
  worker_.reset();
  QThread* thread = std::exchange(thread_, nullptr);
  if (QThread::currentThread() == thread) {
    // Stopped by its own handler: it cannot wait for itself, so it ends on its own.
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
  } else {
    thread->wait();
    delete thread;
  }
}
