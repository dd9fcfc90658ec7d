/*
 * Finds each root of P_n separately from its own cosine guess, then gets its weight from the slope
 * there.
 */
#include "heron/radial/gauss_legendre.h"

#include <cmath>

namespace {
constexpr double kPi = 3.14159265358979323846;
}

void gaussLegendre(int n, std::vector<double>& x, std::vector<double>& w) {
  x.assign(n, 0.0);
  w.assign(n, 0.0);
  for (int i = 0; i < n; ++i) {
    double z = std::cos(kPi * (i + 0.75) / (n + 0.5));
    double dp = 1.0;
    for (int iteration = 0; iteration < 100; ++iteration) {
      double p0 = 1.0, p1 = z;
      for (int j = 2; j <= n; ++j) {
        const double p2 = ((2.0 * j - 1.0) * z * p1 - (j - 1.0) * p0) / j;
        p0 = p1;
        p1 = p2;
      }
      // After the recurrence p1 is P_n and p0 is P_(n-1), which together give the slope.
      dp = n * (z * p1 - p0) / (z * z - 1.0);
      const double dz = p1 / dp;
      z -= dz;
      if (std::abs(dz) < 1e-16) break;
    }
    x[n - 1 - i] = z;  // ascending
    // For n = 1, z = 0 and dp = 1 give 2, the interval's length.
    w[n - 1 - i] = 2.0 / ((1.0 - z * z) * dp * dp);
  }
}
