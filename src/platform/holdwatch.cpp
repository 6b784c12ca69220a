// The hold watch: its beats, on a thread of its own or by hand, and the counter
// less the holds they found.
#include "platform/holdwatch.h"

#include "platform/clock.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>

namespace {

// The longest stretch between two beats that is no hold: far over the beat, so
// that a late wake-up holds nothing, and over the recorders' shortest interval.
// It is also how far a recording may run on from the last beat.
constexpr std::chrono::milliseconds HoldGap{20};
constexpr std::chrono::milliseconds BeatPeriod{5};

} // namespace

THoldWatch::THoldWatch(TClock& clock, bool ownThread)
    : clock_(clock), gap_(clock.Frequency() * HoldGap.count() / 1000), beatAt_(clock.Counter()),
      shown_(beatAt_) {
  if (!ownThread) return;
  thread_ = std::jthread([this](std::stop_token stop) {
    std::mutex mutex;
    std::condition_variable_any wake;
    std::unique_lock lock(mutex);
    do
      Beat();
    while (!wake.wait_for(lock, stop, BeatPeriod, [&stop] { return stop.stop_requested(); }));
  });
}

void THoldWatch::Beat() {
  // Only this thread writes the beat's time and wait: it reads them unlocked.
  const int64_t now = clock_.Counter(),
                waited = std::max(clock_.Waited(), waited_); // a failed count is no wait
  const int64_t still = now - beatAt_ - (waited - waited_);
  const bool held = waited_ >= 0 && still > gap_; // the wait counts from this thread's own first beat
  waited_ = waited;
  const std::lock_guard lock(mutex_);
  if (held) held_ += still;
  beatAt_ = now;
}

int64_t THoldWatch::Running() {
  const int64_t now = clock_.Counter();
  const std::lock_guard lock(mutex_);
  shown_ = std::max(shown_, std::min(now, beatAt_ + gap_) - held_);
  return shown_;
}
