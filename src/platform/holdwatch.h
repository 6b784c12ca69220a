// Finds the time in which the whole program stood still, as a stopped process or
// a debugger leaves it.
#pragma once

#include <cstdint>
#include <mutex>
#include <thread>

class TClock;

// The watch beats every 5 ms on a thread that stands still only with the whole
// program: the kernel stops it with the rest, but not while only the run loop's
// thread steps, computes a step or is blocked in a device's transfer. A stretch
// of more than 20 ms between two beats, less the time the beating thread waited
// for a processor meanwhile, is a hold.
class THoldWatch {
public:
  // `ownThread`: a thread of the watch's own beats; else its user beats by hand.
  THoldWatch(TClock& clock, bool ownThread);
  THoldWatch(const THoldWatch&) = delete;
  THoldWatch& operator=(const THoldWatch&) = delete;

  // One beat, on the beating thread; the first one only sets out.
  void Beat();
  // The clock's counter less every hold found. It never goes back, and never
  // runs more than 20 ms past the last beat: a hold whose end the watch has not
  // yet seen takes no more of the time than that.
  int64_t Running();

private:
  TClock& clock_;
  const int64_t gap_;
  std::mutex mutex_;
  int64_t beatAt_, waited_ = -1, held_ = 0, shown_;
  std::jthread thread_; // last: it ends before the rest goes
};
