// A B-spline basis for reduced radial functions P(r) on [0, R], with the
// Gauss-Legendre quadrature the Hartree-Fock solver integrates on.
//
// The breakpoints are tau_j = a (exp(beta j) - 1), j = 0..M: nearly uniform
// (width about 0.06/Z) near the nucleus and growing geometrically outside, up
// to R = 80 bohr. The splines have order 8 (piecewise degree 7, continuous up
// to the sixth derivative); the knots at 0 and R are repeated 8 times. Each
// interval carries 8 Gauss points (exact to degree 15), so products of two
// splines, with or without a factor 1/r or 1/r^2 that the boundary behaviour
// cancels, are integrated exactly.
//
// Radial functions of orbital momentum l use the splines l+1 .. N-2 of the N
// splines: they vanish at R and behave as r^(l+1) at the origin, as the
// orbitals do.
#pragma once

#include <cstddef>
#include <vector>

class BSplineBasis {
 public:
  static constexpr int kOrder = 8;
  static constexpr int kPointsPerInterval = 8;
  static constexpr double kRadius = 80.0;  // bohr, the end of the logarithmic grid

  // The basis for nuclear charge Z (>= 1). With `refineOrigin` the first
  // interval is halved again and again, down to below alpha^2 Z / 8, where the
  // relativistic kinetic energy departs from the plain one and where Dirac's
  // s and p1/2 functions go as a power of r that polynomials must follow.
  explicit BSplineBasis(int Z, bool refineOrigin = false);

  int intervals() const { return intervals_; }
  int splines() const { return intervals_ + kOrder - 1; }
  // First spline of the basis of orbital momentum l, and its size.
  int firstSpline(int l) const { return l + 1; }
  int basisSize(int l) const { return splines() - 2 - l; }

  // Quadrature: points r_q and weights w_q, kPointsPerInterval per interval in order.
  const std::vector<double>& points() const { return r_; }
  const std::vector<double>& weights() const { return w_; }
  std::size_t pointCount() const { return r_.size(); }

  // The quadrature points where spline s may be non-zero: [firstPoint(s), endPoint(s)),
  // the points of its support intervals; value(s, i) and slope(s, i) are B_s and
  // dB_s/dr at point firstPoint(s) + i.
  std::size_t firstPoint(int s) const { return static_cast<std::size_t>(firstInterval(s)) * kPointsPerInterval; }
  std::size_t endPoint(int s) const { return static_cast<std::size_t>(lastInterval(s) + 1) * kPointsPerInterval; }
  int firstInterval(int s) const { return s - kOrder + 1 > 0 ? s - kOrder + 1 : 0; }
  int lastInterval(int s) const { return s < intervals_ - 1 ? s : intervals_ - 1; }
  double value(int s, std::size_t i) const { return values_[s][i]; }
  double slope(int s, std::size_t i) const { return slopes_[s][i]; }

  // sum_s c[s - first] B_s(x) for the splines first .. first + c.size() - 1, at any x >= 0 (0 beyond R).
  double evaluate(const std::vector<double>& c, int first, double x) const;
  // The same on many points at once (ascending x); cost O(points * order).
  std::vector<double> evaluate(const std::vector<double>& c, int first, const std::vector<double>& x) const;

  // The potential function of a radial density rho (values at the quadrature points):
  //   y^k(r) = r^-(k+1) int_0^r s^k rho ds + r^k int_r^R rho s^-(k+1) ds,
  // at the quadrature points (0 <= k <= kMaxPower). If `inside` is given it
  // receives int_0^r rho ds (k = 0 only).
  // Cost O(points * kPointsPerInterval).
  std::vector<double> potentialY(int k, const std::vector<double>& rho, std::vector<double>* inside = nullptr) const;

  // r^k and r^-(k+1) at the quadrature points, k = 0..kMaxPower.
  static constexpr int kMaxPower = 12;
  const std::vector<double>& power(int k) const { return power_[k]; }
  const std::vector<double>& inversePower(int k) const { return inversePower_[k]; }

  // Integrals of f from the start of interval j to each of its points,
  // f given at the interval's points (kPointsPerInterval values): partial[i].
  void partialIntegrals(int j, const double* f, double* partial) const;

 private:
  int intervals_ = 0;
  std::vector<double> knots_;  // full knot vector, kOrder-fold at both ends
  std::vector<double> r_, w_;
  std::vector<double> halfWidth_;                // per interval
  std::vector<double> partialWeights_;           // G x G: from -1 to node i of the reference interval, Lagrange weight of node m
  std::vector<std::vector<double>> values_, slopes_;
  std::vector<std::vector<double>> power_, inversePower_;

  // Values and slopes of the kOrder splines non-zero at x in knot span mu (splines mu-kOrder+1 .. mu).
  void splinesAt(double x, int mu, double* b, double* db) const;
};
