// Helpers shared by the benchmarks.
#pragma once

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

// The processor time of the calling thread in seconds. Ratios of two loops
// measured with it charge the time spent waiting for a processor on a loaded
// machine to neither loop.
inline double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The value at fraction q (0..1) of the sorted values, interpolated.
inline double Quantile(std::vector<double> values, double q) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const double at = q * double(values.size() - 1);
  const auto low = size_t(at);
  const size_t high = std::min(low + 1, values.size() - 1);
  return values[low] + (at - double(low)) * (values[high] - values[low]);
}

// Batches of two sides run in turns, the side that goes first alternating, so
// that the machine's noise and the caches fall on both alike. Each pair of
// neighbouring batches gives one ratio; the median of them is the figure, and
// its spread shows how far one run can be trusted.
class TPairedBatches {
public:
  // Runs one batch of each side; `side(k)` runs side k once and the time is
  // the thread's processor time.
  template <class Side> void Run(Side&& side) {
    RunMeasured([&](int k) {
      const double start = ThreadSeconds();
      side(k);
      benchmark::ClobberMemory();
      return ThreadSeconds() - start;
    });
  }
  // As Run, but `side(k)` returns its own figure (the time of its work without
  // what prepares it, say); a negative figure means it failed, and the pair is
  // left out and false returned.
  template <class Side> bool RunMeasured(Side&& side) {
    double took[2];
    const int first = int(pairs_.size() % 2);
    for (int n = 0; n < 2; ++n) {
      const int k = first ^ n;
      took[k] = side(k);
      if (took[k] < 0) return false;
    }
    pairs_.emplace_back(took[0], took[1]);
    return true;
  }
  // Seconds of side k's batches.
  std::vector<double> Seconds(int k) const {
    std::vector<double> s;
    for (const auto& p : pairs_)
      s.push_back(k == 0 ? p.first : p.second);
    return s;
  }
  // Side 1's time over side 0's, one per pair.
  std::vector<double> Ratios() const {
    std::vector<double> r;
    for (const auto& p : pairs_)
      if (p.first > 0) r.push_back(p.second / p.first);
    return r;
  }
  // "name" = median ratio, with its quartiles and extremes beside it.
  void Report(benchmark::State& state, const std::string& name) const { ReportSpread(state, name, Ratios()); }
  // The median of side k's batches, divided by `per` (steps in a batch).
  double MedianSeconds(int k, double per) const { return Quantile(Seconds(k), 0.5) / per; }

  static void ReportSpread(benchmark::State& state, const std::string& name, const std::vector<double>& v) {
    state.counters[name] = Quantile(v, 0.5);
    state.counters[name + "_q1"] = Quantile(v, 0.25);
    state.counters[name + "_q3"] = Quantile(v, 0.75);
    state.counters[name + "_min"] = Quantile(v, 0);
    state.counters[name + "_max"] = Quantile(v, 1);
  }

private:
  std::vector<std::pair<double, double>> pairs_;
};

// Watches value cells (80-bit levels) and counts how often they change.
class TChangeCounter {
public:
  template <class Cell> void Watch(const Cell* cell) {
    cells_.push_back(reinterpret_cast<const unsigned char*>(cell));
    last_.resize(cells_.size() * Width);
    Take(cells_.size() - 1);
  }
  // Counts the cells that differ from what they held at the last look.
  int64_t Look() {
    int64_t changed = 0;
    for (size_t k = 0; k < cells_.size(); ++k)
      if (std::memcmp(cells_[k], &last_[k * Width], Width) != 0) {
        ++changed;
        Take(k);
      }
    changes_ += changed;
    return changed;
  }
  int64_t Changes() const { return changes_; }
  size_t Watched() const { return cells_.size(); }

private:
  static constexpr size_t Width = 10; // the bits of a long double that hold its value
  void Take(size_t k) { std::memcpy(&last_[k * Width], cells_[k], Width); }
  std::vector<const unsigned char*> cells_;
  std::vector<unsigned char> last_;
  int64_t changes_ = 0;
};

// Runs `steps` steps, looking at the cells after each; reports the changes as
// "<name>" and fails the benchmark with `why` if there were none: a circuit
// that stands still measures nothing the benchmark means. The first step only
// settles the cells: moving away from what a reset left is no movement.
template <class Step>
bool RequireChanges(benchmark::State& state, TChangeCounter& watch, int steps, Step&& step, const char* name,
                    const char* why) {
  step();
  watch.Look();
  const int64_t before = watch.Changes();
  for (int k = 0; k < steps; ++k) {
    step();
    watch.Look();
  }
  const int64_t changes = watch.Changes() - before;
  state.counters[name] = double(changes);
  if (changes == 0) {
    state.SkipWithError(why);
    return false;
  }
  return true;
}
