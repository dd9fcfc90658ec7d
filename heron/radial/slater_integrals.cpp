// Slater integrals through Y^k functions, and spin-orbit constants from dV/dr.
#include "heron/radial/slater_integrals.h"

#include "heron/radial/radial_grid.h"

#include <cmath>

namespace {

constexpr double kFineStructure = 7.2973525693e-3;  // alpha, CODATA 2018

// dV/dr on the logarithmic grid: d(rV)/dr is smooth at the nucleus (rV -> -Z),
// so differentiate rV in x with five-point differences (one-sided at the ends)
// and use dV/dr = (d(rV)/dx / r - V) / r.
std::vector<double> potentialSlope(const std::vector<double>& V, const std::vector<double>& r) {
  const std::size_t n = r.size();
  std::vector<double> q(n), slope(n);
  for (std::size_t i = 0; i < n; ++i) q[i] = r[i] * V[i];
  const double h = kRadialStep;
  for (std::size_t i = 0; i < n; ++i) {
    double dq;
    if (i >= 2 && i + 2 < n)
      dq = (q[i - 2] - 8.0 * q[i - 1] + 8.0 * q[i + 1] - q[i + 2]) / (12.0 * h);
    else if (i < 2)
      dq = (-25.0 * q[i] + 48.0 * q[i + 1] - 36.0 * q[i + 2] + 16.0 * q[i + 3] - 3.0 * q[i + 4]) / (12.0 * h);
    else
      dq = (25.0 * q[i] - 48.0 * q[i - 1] + 36.0 * q[i - 2] - 16.0 * q[i - 3] + 3.0 * q[i - 4]) / (12.0 * h);
    slope[i] = (dq / r[i] - V[i]) / r[i];
  }
  return slope;
}

}  // namespace

double slaterR(int k, const RadialOrbital& a, const RadialOrbital& b, const RadialOrbital& c,
               const RadialOrbital& d, const std::vector<double>& r) {
  std::vector<double> pair(r.size());
  for (std::size_t i = 0; i < r.size(); ++i) pair[i] = b.P[i] * d.P[i];
  const std::vector<double> y = coulombPotentialY(k, pair, r);
  const std::vector<double> w = radialWeights(r);
  double sum = 0.0;
  for (std::size_t i = 0; i < r.size(); ++i) sum += w[i] * a.P[i] * c.P[i] * y[i];
  return sum;
}

double slaterF(int k, const RadialOrbital& a, const RadialOrbital& b, const std::vector<double>& r) {
  return slaterR(k, a, b, a, b, r);
}

double slaterG(int k, const RadialOrbital& a, const RadialOrbital& b, const std::vector<double>& r) {
  return slaterR(k, a, b, b, a, r);
}

double spinOrbitZeta(const RadialOrbital& a, const CentralFieldSolution& s) {
  const std::vector<double> slope = potentialSlope(s.potential, s.r);
  const std::vector<double> w = radialWeights(s.r);
  double sum = 0.0;
  for (std::size_t i = 0; i < s.r.size(); ++i) sum += w[i] * a.P[i] * a.P[i] * slope[i] / s.r[i];
  return 0.5 * kFineStructure * kFineStructure * sum;
}
