// Progress lines: silent on short runs, then at most one line per interval
// with the time left extrapolated from the time so far, and a closing line.
#include <gtest/gtest.h>

#include <sstream>

#include "driver/progress_meter.h"

namespace {

TEST(ProgressMeter, SilentWhenShortThenEstimatesTheTimeLeft) {
  double t = 100.0;
  std::ostringstream out;
  ProgressMeter meter("osprey", "initial states", 10, out, 3.0, 5.0, [&] { return t; });
  t = 101.0;
  meter.advance(1);  // 1 s in: quiet
  EXPECT_EQ(out.str(), "");
  t = 104.0;
  meter.advance(2);  // 4 s for 2 of 10: 16 s left
  EXPECT_EQ(out.str(), "osprey: 2 of 10 initial states, 20 %, about 0:16 left\n");
  t = 106.0;
  meter.advance(3);  // 2 s after the last line: quiet
  t = 112.0;
  meter.advance(4);  // 12 s for 4: 18 s left
  t = 130.0;
  meter.advance(10);
  EXPECT_EQ(out.str(),
            "osprey: 2 of 10 initial states, 20 %, about 0:16 left\n"
            "osprey: 4 of 10 initial states, 40 %, about 0:18 left\n"
            "osprey: 10 initial states in 0:30\n");
}

TEST(ProgressMeter, ShortLoopSaysNothingAtAll) {
  double t = 0.0;
  std::ostringstream out;
  ProgressMeter meter("pelican", "incoming energies", 3, out, 3.0, 5.0, [&] { return t; });
  for (long k = 1; k <= 3; ++k) {
    t += 0.5;
    meter.advance(k);
  }
  EXPECT_EQ(out.str(), "");
}

TEST(ProgressMeter, ClockText) {
  struct Case {
    double seconds;
    const char* text;
  };
  for (const Case c : {Case{0, "0:00"}, Case{59.4, "0:59"}, Case{59.6, "1:00"}, Case{754, "12:34"},
                       Case{3725, "1:02:05"}, Case{-3, "0:00"}})
    EXPECT_EQ(clockText(c.seconds), c.text) << c.seconds;
}

}  // namespace
