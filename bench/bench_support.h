// Helpers shared by the benchmarks.
#pragma once

#include <ctime>

// The processor time of the calling thread in seconds. Ratios of two loops
// measured with it charge the time spent waiting for a processor on a loaded
// machine to neither loop.
inline double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}
