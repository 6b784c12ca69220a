// The wait for a serial port's own thread to take in what a simulated device
// sent, as on a line that is never late: a busy machine may take a while to
// pass the bytes on, and a step or a clock moved on meanwhile would find them
// missing.
#pragma once

#include "hardware/cate.h"

#include <QElapsedTimer>
#include <chrono>
#include <thread>

// Until the port has taken in `count` bytes in all, or closed; false after ten seconds.
inline bool PortTookIn(const TCate& port, int count) {
  QElapsedTimer waited;
  waited.start();
  while (port.IsOpen() && port.Received() < count) {
    if (waited.elapsed() > 10'000) return false;
    // Sleeps rather than spins: the port's thread may need this processor.
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  return true;
}
