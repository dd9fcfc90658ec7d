// Logarithmic grid, Simpson weights and the cumulative Y^k potential.
#include "heron/radial/radial_grid.h"

#include <cmath>

namespace {

constexpr double kZrMin = 1e-5;  // first point at Z r = 1e-5
constexpr double kRMax = 80.0;   // bohr

// Integral of f over [x_i, x_{i+1}] from four neighbouring samples (cubic
// through i-1..i+2, or the one-sided cubic at the ends). n >= 4.
double intervalIntegral(const std::vector<double>& f, std::size_t i, double h) {
  const std::size_t n = f.size();
  if (i == 0) return h / 24.0 * (9.0 * f[0] + 19.0 * f[1] - 5.0 * f[2] + f[3]);
  if (i + 2 >= n) return h / 24.0 * (9.0 * f[i + 1] + 19.0 * f[i] - 5.0 * f[i - 1] + f[i - 2]);
  return h / 24.0 * (-f[i - 1] + 13.0 * f[i] + 13.0 * f[i + 1] - f[i + 2]);
}

}  // namespace

std::vector<double> radialGrid(int Z) {
  const double x0 = std::log(kZrMin);
  std::size_t n = static_cast<std::size_t>(std::ceil((std::log(kRMax * Z) - x0) / kRadialStep)) + 1;
  if (n % 2 == 0) ++n;
  std::vector<double> r(n);
  for (std::size_t i = 0; i < n; ++i) r[i] = std::exp(x0 + static_cast<double>(i) * kRadialStep) / Z;
  return r;
}

std::vector<double> radialWeights(const std::vector<double>& r) {
  const std::size_t n = r.size();
  std::vector<double> w(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double simpson = (i == 0 || i + 1 == n) ? 1.0 : (i % 2 == 1 ? 4.0 : 2.0);
    w[i] = simpson * kRadialStep / 3.0 * r[i];
  }
  return w;
}

std::vector<double> coulombPotentialY(int k, const std::vector<double>& rho, const std::vector<double>& r) {
  const std::size_t n = r.size();
  // In x the integrands carry the extra factor r from dr = r dx.
  std::vector<double> inner(n), outer(n);
  for (std::size_t i = 0; i < n; ++i) {
    inner[i] = std::pow(r[i], k + 1) * rho[i];
    outer[i] = rho[i] / std::pow(r[i], k);
  }
  std::vector<double> below(n, 0.0), above(n, 0.0);
  for (std::size_t i = 1; i < n; ++i) below[i] = below[i - 1] + intervalIntegral(inner, i - 1, kRadialStep);
  for (std::size_t i = n - 1; i-- > 0;) above[i] = above[i + 1] + intervalIntegral(outer, i, kRadialStep);
  std::vector<double> y(n);
  for (std::size_t i = 0; i < n; ++i) y[i] = below[i] / std::pow(r[i], k + 1) + std::pow(r[i], k) * above[i];
  return y;
}
