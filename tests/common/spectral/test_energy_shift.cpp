// Energy shift: moved samples, interpolation between them, the ends held.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

#include "spectral/energy_shift.h"

namespace {

TEST(EnergyShift, MovesEnergies) {
  EXPECT_EQ(shiftEnergies({850.0, 851.5, 853.0}, -2.5), (std::vector<double>{847.5, 849.0, 850.5}));
  EXPECT_THROW(shiftEnergies({1.0}, std::nan("")), std::invalid_argument);
}

TEST(EnergyShift, ReadsTheMovedSpectrumBackOnItsGrid) {
  // A quadratic on an uneven grid; shifted by s, the value at E is the linear
  // interpolant of the samples at E - s, and the end value beyond the grid.
  const std::vector<double> e = {0.0, 0.5, 1.5, 2.0, 3.5, 4.0};
  std::vector<double> f;
  for (double x : e) f.push_back(x * x);
  struct Case {
    double shift;
    std::vector<double> expected;
  };
  // Hand values: at 3.0 the line from (2, 4) to (3.5, 12.25) is 4 + 8.25 / 1.5 = 9.5,
  // at 2.5 it is 4 + 8.25 / 3 = 6.75; below 0 and above 4 the end values 0 and 16.
  for (const Case& c : {Case{0.5, {0.0, 0.0, 1.25, 2.25, 9.5, 12.25}}, Case{-0.5, {0.25, 1.25, 4.0, 6.75, 16.0, 16.0}},
                        Case{2.0, {0.0, 0.0, 0.0, 0.0, 2.25, 4.0}}, Case{0.0, f}}) {
    const std::vector<double>& expected = c.expected;
    const std::vector<double> g = shiftSpectrum(e, f, c.shift);
    ASSERT_EQ(g.size(), e.size());
    for (std::size_t i = 0; i < e.size(); ++i) EXPECT_NEAR(g[i], expected[i], 1e-14) << c.shift << " at " << e[i];
    const std::vector<double> down = shiftSpectrum(std::vector<double>(e.rbegin(), e.rend()),
                                                   std::vector<double>(f.rbegin(), f.rend()), c.shift);
    for (std::size_t i = 0; i < e.size(); ++i) EXPECT_EQ(down[e.size() - 1 - i], g[i]);
  }
}

TEST(EnergyShift, RefusesBadInput) {
  EXPECT_THROW(shiftSpectrum({0, 1}, {1, 2}, INFINITY), std::invalid_argument);
  EXPECT_THROW(shiftSpectrum({0, 1}, {1}, 0.1), std::invalid_argument);
  EXPECT_THROW(shiftSpectrum({0, 0}, {1, 2}, 0.1), std::invalid_argument);
  EXPECT_THROW(shiftSpectrum({}, {}, 0.1), std::invalid_argument);
}

}  // namespace
