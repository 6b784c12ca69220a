// Time sources behind an interface, so that time-based code is tested with a
// fake clock instead of sleeping.
#pragma once

#include <cstdint>
#include <functional>

// Monotonic performance counter.
class TClock {
public:
  virtual ~TClock() = default;
  virtual int64_t Counter() = 0;   // counts since an arbitrary start
  virtual int64_t Frequency() = 0; // counts per second
  // Counts the calling thread has spent ready to run while the processors ran
  // others: time a busy machine took, not time the program was held still. 0
  // where the system does not tell.
  virtual int64_t Waited() { return 0; }
  // The counter less every hold of the whole program found so far (stopped, in a
  // debugger): the time that passed for the program. It never goes back. On the
  // user-interface thread; the system clock finds holds while a TPauseListener
  // listens (platform/holdwatch.h), other clocks by their own means or never.
  virtual int64_t Unheld() { return Counter(); }
  double Seconds() { return double(Counter()) / double(Frequency()); }
};

// The process-wide clock; the monotonic system clock unless a test replaced it.
TClock& Clock();
// Replaces the process-wide clock (nullptr restores the system clock).
void SetClock(TClock* clock);

// Counts per second of the performance counter.
int64_t PerfFrequency();

// The tick count: whole milliseconds of the process-wide clock, at any uptime.
// Every millisecond tick is taken from here: the counter times 1000 would
// overflow a nanosecond counter after 106.7 days.
int64_t TickMs();

// A periodic timer service in the manner of the multimedia timer: each period
// it posts a tick to the user-interface thread, carrying the event's id.
class TTimerService {
public:
  virtual ~TTimerService() = default;
  using TickFn = std::function<void(uint32_t id)>;
  virtual uint32_t MinPeriod() const = 0;
  virtual uint32_t MaxPeriod() const = 0;
  // Starts a periodic event; returns its id, 0 when none is available.
  virtual uint32_t SetEvent(uint32_t periodMs, TickFn tick) = 0;
  // Stops the event; ticks it already posted may still arrive.
  virtual void KillEvent(uint32_t id) = 0;
};

TTimerService& TimerService();
void SetTimerService(TTimerService* service); // nullptr restores the real one

// The circuit stands still while the run loop lets events in, and a modal window,
// a message or a slow handler may keep it there for any time. What samples the
// circuit by a clock listens, so that it takes no samples of a circuit standing
// still, and takes its time from the clock's Unheld.
class TPauseListener {
public:
  virtual ~TPauseListener() = default;
  virtual void CircuitPaused(bool paused) = 0;
};
void ListenToCircuitPauses(TPauseListener* listener, bool listen);
bool CircuitPausedNow();

// The run loop's pause, for as long as the object lives.
class TCircuitPause {
public:
  TCircuitPause();
  ~TCircuitPause();
  TCircuitPause(const TCircuitPause&) = delete;
  TCircuitPause& operator=(const TCircuitPause&) = delete;
};
