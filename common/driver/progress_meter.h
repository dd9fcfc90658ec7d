// Progress of a long loop on the terminal: how far it is and about how long it
// still takes, on the error stream, so that the program's own output (a log
// file) is left as it is.
//
// Quiet for the first `quietSeconds` (a short run says nothing), then one line
// at most every `everySeconds`:
//   "<what>: <done> of <total> <unit>, <percent> %, about <m:ss> left"
// the time left estimated as elapsed * (total - done) / done; and, if anything
// was printed, "<what>: <total> <unit> in <m:ss>" when the loop is complete.
// Throws nothing but what the stream throws. Cost O(1) per step.
#pragma once

#include <functional>
#include <ostream>
#include <string>

class ProgressMeter {
public:
  // `now` gives the time in seconds (by default a monotonic clock).
  ProgressMeter(std::string what, std::string unit, long total, std::ostream& out, double quietSeconds = 3.0,
                double everySeconds = 5.0, std::function<double()> now = {});

  // Called after `done` of the `total` steps are complete.
  void advance(long done);

private:
  std::string what_, unit_;
  long total_;
  std::ostream& out_;
  double quiet_, every_;
  std::function<double()> now_;
  double start_, lastPrint_ = -1.0;
  bool printed_ = false;
};

// "m:ss" (or "h:mm:ss" from an hour on) of a duration in seconds, rounded.
std::string clockText(double seconds);
