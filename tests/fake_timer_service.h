// A periodic timer service whose ticks tests deliver by hand. A killed event's
// callback is kept, because a tick it posted before it was killed may still arrive.
#pragma once

#include "platform/clock.h"

#include <gtest/gtest.h>
#include <map>
#include <set>

class FakeTimerService final : public TTimerService {
public:
  explicit FakeTimerService(uint32_t minPeriod = 1) : minPeriod_(minPeriod) {}
  uint32_t MinPeriod() const override { return minPeriod_; }
  uint32_t MaxPeriod() const override { return 1'800'000; }
  uint32_t SetEvent(uint32_t periodMs, TickFn tick) override {
    if (exhausted) return 0;
    const uint32_t id = ++lastId;
    callbacks[id] = std::move(tick);
    periods[id] = periodMs;
    live.insert(id);
    return id;
  }
  void KillEvent(uint32_t id) override {
    EXPECT_EQ(live.erase(id), 1u) << "killed an event that is not running: " << id;
  }

  // The one running event, 0 when none or several run.
  uint32_t Current() const { return live.size() == 1 ? *live.begin() : 0; }
  // One period of the running event; a tick of a stopped event when `id` is given.
  void Fire(uint32_t id = 0) { callbacks.at(id ? id : Current())(id ? id : Current()); }
  void FireTimes(int n) {
    for (int i = 0; i < n; ++i)
      Fire();
  }

  bool exhausted = false;
  uint32_t lastId = 0;
  std::map<uint32_t, TickFn> callbacks;
  std::map<uint32_t, uint32_t> periods;
  std::set<uint32_t> live;

private:
  uint32_t minPeriod_;
};
