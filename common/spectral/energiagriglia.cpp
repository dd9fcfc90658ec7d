// Points of an even energy grid.
#include "spectral/energiagriglia.h"

#include <algorithm>
#include <cmath>

double energiagriglia(int ne, int n, double a, double b) {
  // A single point has no step, and the formula below would divide by n - 1 = 0.
  if (n == 1) return a;
  return ((n - 1 - ne) * a + ne * b) / (n - 1);
}

bool gridIsFinite(int n, double a, double b, double scale) {
  const double m = std::max(std::fabs(a), std::fabs(b));
  return std::isfinite(double(std::max(n - 1, 1)) * m) && std::isfinite(m * scale);
}
