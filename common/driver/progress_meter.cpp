/*
 * Turns step counts into occasional progress lines: the constructor takes the start time, and each
 * advance measures elapsed time against it to choose between silence, an estimate and a closing
 * line.
 */
#include "driver/progress_meter.h"

#include <chrono>
#include <cmath>
#include <cstdio>

namespace {

double monotonicSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

std::string clockText(double seconds) {
  const long s = std::lround(std::max(seconds, 0.0));
  char b[40];
  if (s >= 3600) std::snprintf(b, sizeof b, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
  else std::snprintf(b, sizeof b, "%ld:%02ld", s / 60, s % 60);
  return b;
}

// start_ is set by calling now_, which works because the class declares now_ before it.
ProgressMeter::ProgressMeter(std::string what, std::string unit, long total, std::ostream& out, double quietSeconds,
                             double everySeconds, std::function<double()> now)
    : what_(std::move(what)), unit_(std::move(unit)), total_(total), out_(out), quiet_(quietSeconds),
      every_(everySeconds), now_(now ? std::move(now) : std::function<double()>(monotonicSeconds)),
      start_(now_()) {}

void ProgressMeter::advance(long done) {
  const double elapsed = now_() - start_;
  if (done >= total_) {
    if (printed_) out_ << what_ << ": " << total_ << " " << unit_ << " in " << clockText(elapsed) << "\n" << std::flush;
    return;
  }
  // Refusing done <= 0 also keeps the estimate below from dividing by zero.
  if (done <= 0 || elapsed < quiet_ || (printed_ && elapsed - lastPrint_ < every_)) return;
  // With 25 of 100 steps done after 10 s, 10 * 75 / 25 gives 30 s left.
  const double left = elapsed * double(total_ - done) / double(done);
  out_ << what_ << ": " << done << " of " << total_ << " " << unit_ << ", " << (100 * done / total_)
       << " %, about " << clockText(left) << " left\n"
       << std::flush;
  printed_ = true;
  lastPrint_ = elapsed;
}
