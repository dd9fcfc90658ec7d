// Stopwatch, median, medianTime: wall-clock timing helpers for the benchmark.
//
// Computes: the seconds since a stopwatch started or restarted; the median of a
//   set of repeated measurements; the median time of `reps` runs of `work`.
// Requires: median at least one value; reps >= 1 for medianTime.
// Returns: seconds; for an even count the mean of the two middle values.
// Throws: std::bad_alloc.
// Cost: median O(n log n); medianTime the runs of `work`.
#pragma once

#include <algorithm>
#include <chrono>
#include <vector>

class Stopwatch {
public:
  Stopwatch() : start_(std::chrono::steady_clock::now()) {}
  // Seconds since construction or the last restart().
  double seconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  }
  void restart() { start_ = std::chrono::steady_clock::now(); }

private:
  std::chrono::steady_clock::time_point start_;
};

// Median of the values (the mean of the two middle ones for an even count).
// Expects at least one value. O(n log n).
inline double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// Runs `work` `reps` times and returns the median of its wall-clock times in seconds.
template <class Work>
double medianTime(int reps, Work&& work) {
  std::vector<double> t;
  for (int r = 0; r < reps; ++r) {
    Stopwatch w;
    work();
    t.push_back(w.seconds());
  }
  return median(t);
}
