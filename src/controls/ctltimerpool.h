// The pool of software timers that the library's controls share (spin-button
// repeat, speed-button leave check): one periodic event of MinInterval ms drives
// every item, each firing on the pool ticks whose count its tick number divides.
#pragma once

#include "controls/ctlobject.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

class TCtlTimerPool;

// A duplicate id or an interval that is no whole multiple of the pool's MinInterval.
class ECtlTimerPoolError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

using TCtlTimerCallback = std::function<void(TCtlTimerPool* pool)>;
using TCtlTimerPoolEvent = std::function<void(TCtlTimerPool* sender, uint16_t id, int32_t count)>;

// Where an exception thrown by a timer callback is reported, after the tick; the
// application installs its own. Without one it goes to the log.
using TCtlTimerPoolExceptionHandler = std::function<void(TCtlTimerPool* pool, std::exception_ptr error)>;
void SetCtlTimerPoolExceptionHandler(TCtlTimerPoolExceptionHandler handler);

class TCtlTimerItem final {
public:
  uint16_t Id() const { return id_; }
  bool Enabled() const { return enabled_; }
  // Enabling restarts Count; an item whose RepeatCount is 0 cannot be enabled.
  void SetEnabled(bool value);
  uint32_t Interval() const { return interval_; }
  // A value that is no multiple of the pool's MinInterval is ignored; 0 means MinInterval.
  void SetInterval(uint32_t ms);
  int32_t Ticks() const { return ticks_; }
  int32_t Count() const { return count_; } // firings since the last enable or interval change
  int32_t RepeatCount() const { return repeatCount_; }
  void SetRepeatCount(int32_t value) { repeatCount_ = value; } // -1 fires forever

private:
  friend class TCtlTimerPool;
  TCtlTimerItem(TCtlTimerPool& pool, uint16_t id) : pool_(pool), id_(id) {}
  void Fire();

  TCtlTimerPool& pool_;
  uint16_t id_;
  bool enabled_ = true;
  bool removed_ = false;
  int32_t repeatCount_ = -1;
  int32_t count_ = 0;
  uint32_t interval_ = 1000; // 32 bits: recorders sample as slowly as every 30 minutes
  int32_t ticks_ = 1;
  TCtlTimerCallback callback_;
};

class TCtlTimerPool final : public TCtlComponent {
public:
  explicit TCtlTimerPool(QObject* owner = nullptr, uint16_t minInterval = 1000);
  ~TCtlTimerPool() override;

  // Appends an enabled item and restarts the pool; returns its list index. Throws
  // ECtlTimerPoolError for a duplicate id or an incompatible interval, and
  // EOutOfResources when the platform has no timer left.
  int Add(uint16_t id, uint32_t interval, TCtlTimerCallback callback);
  TCtlTimerItem* Find(uint16_t id) const;
  void Remove(uint16_t id); // stops the pool with the last item
  void RemoveAll();
  int Count() const { return int(items_.size()); }
  int EnabledCount() const;
  // Restarts the periodic event when `run` and an item is enabled, else stops it.
  void Start(bool run);

  bool Active() const { return active_; }
  int32_t TickCount() const { return tickCount_; }
  uint16_t MinInterval() const { return minInterval_; }
  TCtlTimerPoolEvent OnTimer; // for items without a callback of their own

private:
  void Tick(uint32_t eventId);
  void Forget(std::vector<std::unique_ptr<TCtlTimerItem>>::iterator it);

  std::vector<std::unique_ptr<TCtlTimerItem>> items_;
  // Items removed by a callback stay alive until the tick that runs it is over.
  std::vector<std::unique_ptr<TCtlTimerItem>> removedInTick_;
  std::shared_ptr<TCtlTimerPool*> self_; // lets a late tick find that the pool is gone
  uint16_t minInterval_;
  uint32_t eventId_ = 0;
  bool active_ = false;
  bool inTick_ = false;
  int32_t tickCount_ = 1;
};
