#include "atomic/integrate.h"

#include <algorithm>
#include <cmath>

namespace {

// Value at t of the polynomial through (x[s+k], f[s+k]), k < m (Lagrange form).
double lagrange(const double* f, const double* x, int s, int m, double t) {
  double value = 0.0;
  for (int a = 0; a < m; ++a) {
    double weight = 1.0;
    for (int b = 0; b < m; ++b)
      if (b != a) weight *= (t - x[s + b]) / (x[s + a] - x[s + b]);
    value += weight * f[s + a];
  }
  return value;
}

}  // namespace

double integrate(const double* f, const double* x, int n) {
  if (n < 2) return 0.0;
  const int m = std::min(n, 6);
  // Three-point Gauss-Legendre on [-1, 1]: nodes 0, +-sqrt(3/5), weights 8/9, 5/9.
  const double g = 0.5 * std::sqrt(0.6);
  double sum = 0.0;
  for (int k = 0; k + 1 < n; ++k) {
    const int s = std::clamp(k - 2, 0, n - m);
    const double h = x[k + 1] - x[k];
    const double c = 0.5 * (x[k] + x[k + 1]);
    sum += 0.5 * h *
             (8.0 / 9.0 * lagrange(f, x, s, m, c) +
              5.0 / 9.0 * (lagrange(f, x, s, m, c - g * h) + lagrange(f, x, s, m, c + g * h)));
  }
  return sum;
}
