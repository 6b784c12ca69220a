// The process-wide clock and timer service, and the real ones behind them:
// std::chrono's steady clock and periodic Qt timers on the calling thread; and
// the run loop's pauses of the circuit.
#include "platform/clock.h"

#include "platform/holdwatch.h"

#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <fcntl.h>
#include <map>
#include <memory>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

class SteadyClock final : public TClock {
public:
  int64_t Counter() override {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
  int64_t Frequency() override { return 1'000'000'000; }

  // The thread's scheduler statistics, "<run ns> <wait ns> <slices>", kept open
  // for each thread that asks: the hold watch's at every beat.
  int64_t Waited() override {
    struct TSchedStat {
      const int fd = ::open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC);
      ~TSchedStat() {
        if (fd >= 0) ::close(fd);
      }
    };
    thread_local const TSchedStat stat;
    char text[96];
    const ssize_t n = stat.fd < 0 ? -1 : ::pread(stat.fd, text, sizeof text, 0);
    if (n <= 0) return 0;
    const std::string_view line(text, size_t(n));
    const size_t space = line.find(' ');
    int64_t waited = 0;
    if (space == line.npos ||
        std::from_chars(line.data() + space + 1, line.data() + line.size(), waited).ec != std::errc())
      return 0;
    return waited;
  }

  int64_t Unheld() override { return watch_ ? watch_->Running() : Counter(); }
  // Holds are found only while something takes its time from here: the watch's
  // thread wakes the processor every few milliseconds.
  void Watch(bool on) {
    if (on != bool(watch_)) watch_ = on ? std::make_unique<THoldWatch>(*this, true) : nullptr;
  }

private:
  std::unique_ptr<THoldWatch> watch_;
};

SteadyClock& Steady() {
  static SteadyClock steady;
  return steady;
}

// Each event is a precise periodic QTimer owned by the thread that set it, so
// its ticks arrive on that thread's event loop: the user-interface thread. A
// killed event's timer waits for the next event of its thread: the tick being
// handled may be its own, and a run loop that only processes events never frees
// what is handed to deleteLater, so the timers stay as many as ever run at once.
class QtTimerService final : public TTimerService {
public:
  uint32_t MinPeriod() const override { return 1; }
  uint32_t MaxPeriod() const override { return 1'800'000; } // recorders sample as slowly as every 30 minutes

  uint32_t SetEvent(uint32_t periodMs, TickFn tick) override {
    if (periodMs < MinPeriod() || periodMs > MaxPeriod() || !tick) return 0;
    do {
      ++lastId_;
    } while (lastId_ == 0 || timers_.count(lastId_));
    const uint32_t id = lastId_;
    QTimer* timer = IdleTimer();
    timer->setTimerType(Qt::PreciseTimer);
    timer->setInterval(int(periodMs));
    QObject::connect(timer, &QTimer::timeout, timer, [tick = std::move(tick), id] { tick(id); });
    timer->start();
    timers_[id] = timer;
    return id;
  }

  void KillEvent(uint32_t id) override {
    const auto it = timers_.find(id);
    if (it == timers_.end()) return;
    QTimer* timer = it->second;
    timers_.erase(it);
    timer->stop();
    timer->disconnect();
    idle_.push_back(timer);
  }

private:
  QTimer* IdleTimer() {
    const auto it = std::find_if(idle_.begin(), idle_.end(),
                                 [](QTimer* t) { return t->thread() == QThread::currentThread(); });
    if (it == idle_.end()) return new QTimer;
    QTimer* timer = *it;
    idle_.erase(it);
    return timer;
  }

  uint32_t lastId_ = 0;
  std::map<uint32_t, QTimer*> timers_;
  std::vector<QTimer*> idle_;
};

// On the user-interface thread only, as the run loop and the clocks are.
std::vector<TPauseListener*> pauseListeners;
int pauseDepth = 0;

void TellPause(bool paused) {
  for (TPauseListener* listener : pauseListeners)
    listener->CircuitPaused(paused);
}

std::atomic<TClock*> injectedClock{nullptr};
std::atomic<TTimerService*> injectedService{nullptr};

} // namespace

TClock& Clock() {
  TClock* clock = injectedClock.load();
  return clock ? *clock : Steady();
}

void SetClock(TClock* clock) { injectedClock.store(clock); }

int64_t PerfFrequency() { return Clock().Frequency(); }

TTimerService& TimerService() {
  // Never destroyed: its timers belong to an event loop that may be gone when static destructors run.
  static QtTimerService* real = new QtTimerService;
  TTimerService* service = injectedService.load();
  return service ? *service : *real;
}

void SetTimerService(TTimerService* service) { injectedService.store(service); }

int64_t TickMs() {
  TClock& clock = Clock();
  const int64_t counter = clock.Counter(), frequency = clock.Frequency();
  return counter / frequency * 1000 + counter % frequency * 1000 / frequency;
}

void ListenToCircuitPauses(TPauseListener* listener, bool listen) {
  std::erase(pauseListeners, listener);
  if (listen) pauseListeners.push_back(listener);
  Steady().Watch(!pauseListeners.empty());
}

bool CircuitPausedNow() { return pauseDepth > 0; }

TCircuitPause::TCircuitPause() {
  if (pauseDepth++ == 0) TellPause(true);
}

TCircuitPause::~TCircuitPause() {
  if (--pauseDepth == 0) TellPause(false);
}
