// The timer pool on the platform's periodic timer service. Ticks run on the
// user-interface thread; a tick that arrives after its event was stopped is dropped,
// and a callback that throws neither stops the other items nor the later ticks.
#include "controls/ctltimerpool.h"

#include "controls/ctlhitimer.h"
#include "controls/ctlutils.h"
#include "platform/clock.h"

#include <QDebug>
#include <algorithm>
#include <limits>

namespace {

// Empty until SetCtlTimerPoolExceptionHandler installs one; Report tests it on each call.
TCtlTimerPoolExceptionHandler& ExceptionHandler() {
  static TCtlTimerPoolExceptionHandler handler;
  return handler;
}

void Report(TCtlTimerPool* pool, std::exception_ptr error) {
  if (ExceptionHandler()) {
    ExceptionHandler()(pool, error);
    return;
  }
  // Rethrown only to read the message; an exception not derived from std::exception is logged
  // without one.
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    qWarning("Timer pool callback failed: %s", e.what());
  } catch (...) {
    qWarning("Timer pool callback failed");
  }
}

// Wraps from the int32 maximum to 0 instead of overflowing: Next(2147483647) is 0.
int32_t Next(int32_t value) { return value == std::numeric_limits<int32_t>::max() ? 0 : value + 1; }

} // namespace

void SetCtlTimerPoolExceptionHandler(TCtlTimerPoolExceptionHandler handler) {
  ExceptionHandler() = std::move(handler);
}

void TCtlTimerItem::SetEnabled(bool value) {
  // Repeating the current state changes nothing, and an item with RepeatCount 0 stays off; any
  // change restarts Count. The pool's periodic event is not started here.
  if (value == enabled_ || (value && repeatCount_ == 0)) return;
  enabled_ = value;
  count_ = 0;
}

void TCtlTimerItem::SetInterval(uint32_t ms) {
  const uint32_t min = pool_.MinInterval();
  if (ms == 0) ms = min;
  // With MinInterval 250, 1000 gives 4 ticks, so the item fires on every fourth pool tick; 1100 is
  // ignored.
  if (ms == interval_ || ms % min != 0) return;
  interval_ = ms;
  ticks_ = int32_t(ms / min);
  count_ = 0;
}

void TCtlTimerItem::Fire() {
  // Count rises first, so with RepeatCount 3 the third firing disables the item before its
  // callback runs, and the callback may re-enable it. Count never goes below 0, so -1 never
  // matches.
  count_ = Next(count_);
  if (count_ == repeatCount_) enabled_ = false;
  if (callback_)
    callback_(&pool_);
  else if (pool_.OnTimer)
    pool_.OnTimer(&pool_, id_, count_);
}

// MinInterval is raised to at least 1 because Add and SetInterval divide by it.
TCtlTimerPool::TCtlTimerPool(QObject* owner, uint16_t minInterval)
    : TCtlComponent(owner), self_(std::make_shared<TCtlTimerPool*>(this)),
      minInterval_(std::max<uint16_t>(minInterval, 1)) {}

// The shared pointer is cleared first so that a tick still queued for this pool locks a null and
// does nothing.
TCtlTimerPool::~TCtlTimerPool() {
  *self_ = nullptr;
  RemoveAll();
}

int TCtlTimerPool::Add(uint16_t id, uint32_t interval, TCtlTimerCallback callback) {
  if (Find(id)) throw ECtlTimerPoolError("Der Index der Liste überschreitet das Maximum (%d)");
  // With MinInterval 1000, 2500 and 500 throw, while 3000 gives Ticks 3.
  if (interval < minInterval_ || interval % minInterval_ != 0)
    throw ECtlTimerPoolError(CtlLoadStr(SCtlIntervalNotCompatible).toStdString());
  std::unique_ptr<TCtlTimerItem> item(new TCtlTimerItem(*this, id));
  item->interval_ = interval;
  item->ticks_ = int32_t(interval / minInterval_);
  item->callback_ = std::move(callback);
  items_.push_back(std::move(item));
  // Restarting resets TickCount to 1, which shifts the phase of every item, not only the new one.
  Start(true);
  return int(items_.size()) - 1;
}

TCtlTimerItem* TCtlTimerPool::Find(uint16_t id) const {
  const auto it =
      std::find_if(items_.begin(), items_.end(), [id](const auto& item) { return item->id_ == id; });
  return it == items_.end() ? nullptr : it->get();
}

void TCtlTimerPool::Forget(std::vector<std::unique_ptr<TCtlTimerItem>>::iterator it) {
  TCtlTimerItem& item = **it;
  item.enabled_ = false;
  item.removed_ = true;
  // During a tick the item stays alive in removedInTick_, because Tick holds raw pointers to it;
  // the removed mark makes Tick skip it.
  if (inTick_) removedInTick_.push_back(std::move(*it)); // its callback may be the one running
  items_.erase(it);
}

void TCtlTimerPool::Remove(uint16_t id) {
  const auto it =
      std::find_if(items_.begin(), items_.end(), [id](const auto& item) { return item->id_ == id; });
  if (it == items_.end()) return;
  Forget(it);
  if (items_.empty()) Start(false);
}

void TCtlTimerPool::RemoveAll() {
  Start(false);
  while (!items_.empty())
    Forget(items_.begin());
}

int TCtlTimerPool::EnabledCount() const {
  return int(std::count_if(items_.begin(), items_.end(), [](const auto& item) { return item->enabled_; }));
}

void TCtlTimerPool::Start(bool run) {
  active_ = false;
  if (eventId_) {
    TimerService().KillEvent(eventId_);
    eventId_ = 0;
  }
  // An old event is always killed first; with no enabled item the pool stays inactive and has no
  // event.
  if (!run || EnabledCount() == 0) return;
  std::weak_ptr<TCtlTimerPool*> self = self_;
  eventId_ = TimerService().SetEvent(minInterval_, [self](uint32_t id) {
    if (const auto pool = self.lock(); pool && *pool) (*pool)->Tick(id);
  });
  if (!eventId_) throw EOutOfResources("Nicht genügend Timer verfügbar");
  tickCount_ = 1;
  active_ = true;
}

void TCtlTimerPool::Tick(uint32_t eventId) {
  // A tick posted before its event was stopped, or one nested in a callback that
  // processes events, does not run.
  if (!active_ || eventId != eventId_ || inTick_) return;
  inTick_ = true;
  std::vector<std::exception_ptr> errors;
  std::vector<TCtlTimerItem*> items;
  // A snapshot of raw pointers: callbacks may Add or Remove, which changes items_ but not this
  // copy, and items added now wait for the next tick.
  items.reserve(items_.size());
  for (const auto& item : items_)
    items.push_back(item.get());
  for (TCtlTimerItem* item : items) {
    // An item with Ticks 3 fires at tick counts 3, 6 and 9; when Next wraps to 0, every enabled
    // item fires on that tick.
    if (item->removed_ || !item->enabled_ || tickCount_ % item->ticks_ != 0) continue;
    try {
      item->Fire();
    } catch (...) {
      errors.push_back(std::current_exception());
    }
  }
  tickCount_ = Next(tickCount_);
  // Items removed by callbacks are destroyed only now, after the last callback has returned.
  removedInTick_.clear();
  inTick_ = false;
  // Exceptions are reported only after every due item has fired and the tick's state is reset.
  for (const std::exception_ptr& error : errors)
    Report(this, error);
}
