// B-spline basis: knots, Gauss-Legendre quadrature, spline values by the
// Cox-de Boor recursion, and the cumulative Y^k potential on the quadrature.
#include "heron/radial/bspline_basis.h"

#include <algorithm>
#include <cmath>

#include "heron/radial/gauss_legendre.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kFirstWidth = 0.06;  // width of the first interval times Z, bohr
constexpr double kGrowth = 0.16;      // nominal log of the ratio of neighbouring interval widths

// Lagrange basis polynomial m through the nodes x, at t.
double lagrange(const std::vector<double>& x, int m, double t) {
  // Equals 1 at node m and 0 at the other nodes, which must be distinct.
  double v = 1.0;
  for (int j = 0; j < static_cast<int>(x.size()); ++j)
    if (j != m) v *= (t - x[j]) / (x[m] - x[j]);
  return v;
}

}  // namespace

BSplineBasis::BSplineBasis(int Z, bool refineOrigin) {
  // Breakpoints follow a (exp(beta j) - 1), so neighbouring widths grow by the factor exp(beta).
  // Rounding the interval count up makes beta at most kGrowth and puts the last breakpoint on
  // kRadius.
  const double first = kFirstWidth / Z;
  const double a = first / (std::exp(kGrowth) - 1.0);
  const int outer = static_cast<int>(std::ceil(std::log(1.0 + kRadius / a) / kGrowth));
  const double beta = std::log(1.0 + kRadius / a) / outer;
  std::vector<double> breaks(1, 0.0);
  if (refineOrigin) {
    const double alpha = 7.2973525693e-3;
    const double target = alpha * alpha * Z / 8.0;
    const double tau1 = a * (std::exp(beta) - 1.0);
    // The first interval is halved at least 4 and at most 20 times. Four halvings add tau1/16,
    // tau1/8, tau1/4 and tau1/2; tau1 itself comes from the loop that follows.
    int halvings = 4;
    while (tau1 / std::pow(2.0, halvings) > target && halvings < 20) ++halvings;
    for (int k = halvings; k >= 1; --k) breaks.push_back(tau1 / std::pow(2.0, k));
  }
  for (int j = 1; j <= outer; ++j) breaks.push_back(a * (std::exp(beta * j) - 1.0));
  // Removes the rounding error of the exponential, so the last breakpoint equals the repeated end
  // knots exactly.
  breaks.back() = kRadius;
  intervals_ = static_cast<int>(breaks.size()) - 1;
  // With the breakpoints' own ends, 0 and kRadius each occur kOrder times. Interval j therefore
  // starts at knot j + kOrder - 1.
  knots_.assign(kOrder - 1, 0.0);
  knots_.insert(knots_.end(), breaks.begin(), breaks.end());
  knots_.insert(knots_.end(), kOrder - 1, kRadius);

  const int G = kPointsPerInterval;
  std::vector<double> x, wx;
  gaussLegendre(G, x, wx);
  r_.resize(static_cast<std::size_t>(intervals_) * G);
  w_.resize(r_.size());
  halfWidth_.resize(intervals_);
  for (int j = 0; j < intervals_; ++j) {
    const double h = 0.5 * (breaks[j + 1] - breaks[j]), mid = 0.5 * (breaks[j + 1] + breaks[j]);
    halfWidth_[j] = h;
    for (int i = 0; i < G; ++i) {
      r_[j * G + i] = mid + h * x[i];
      w_[j * G + i] = h * wx[i];
    }
  }
  // Integral from -1 to node i of Lagrange polynomial m: Gauss rule on [-1, x_i], exact.
  partialWeights_.assign(static_cast<std::size_t>(G) * G, 0.0);
  // h and mid map [-1, 1] onto [-1, x_i]; for x_i = 0 they are 0.5 and -0.5. The integrand has
  // degree G - 1, within the reach of a G-point rule.
  for (int i = 0; i < G; ++i) {
    const double h = 0.5 * (x[i] + 1.0), mid = 0.5 * (x[i] - 1.0);
    for (int m = 0; m < G; ++m) {
      double s = 0.0;
      for (int p = 0; p < G; ++p) s += h * wx[p] * lagrange(x, m, mid + h * x[p]);
      partialWeights_[i * G + m] = s;
    }
  }

  // inversePower_[k] holds r^-(k+1), not r^-k. It is finite because Gauss nodes lie strictly
  // inside their intervals, so r is never 0.
  for (int k = 0; k <= kMaxPower; ++k) {
    power_.emplace_back(r_.size());
    inversePower_.emplace_back(r_.size());
    for (std::size_t q = 0; q < r_.size(); ++q) {
      power_[k][q] = std::pow(r_[q], k);
      inversePower_[k][q] = 1.0 / (power_[k][q] * r_[q]);
    }
  }

  // Spline values and slopes on the points of each support.
  values_.assign(splines(), {});
  slopes_.assign(splines(), {});
  for (int s = 0; s < splines(); ++s) {
    values_[s].assign(endPoint(s) - firstPoint(s), 0.0);
    slopes_[s].assign(values_[s].size(), 0.0);
  }
  double b[kOrder], db[kOrder];
  for (int j = 0; j < intervals_; ++j) {
    // mu is the knot index where interval j begins. The kOrder splines that are nonzero there are
    // j to j + kOrder - 1, and each stores values from its own first support point on.
    const int mu = j + kOrder - 1;
    for (int i = 0; i < G; ++i) {
      const std::size_t q = static_cast<std::size_t>(j) * G + i;
      splinesAt(r_[q], mu, b, db);
      for (int m = 0; m < kOrder; ++m) {
        const int s = mu - kOrder + 1 + m;
        values_[s][q - firstPoint(s)] = b[m];
        slopes_[s][q - firstPoint(s)] = db[m];
      }
    }
  }
}

// x must lie in the span from knot mu to knot mu + 1, which must have nonzero length. Both output
// arrays need room for kOrder entries.
void BSplineBasis::splinesAt(double x, int mu, double* b, double* db) const {
  // Cox-de Boor: values of the splines of rising order on span mu.
  double left[kOrder], right[kOrder], lower[kOrder];
  b[0] = 1.0;
  for (int j = 1; j < kOrder; ++j) {
    // The slopes need the values of one order lower, so they are copied before the last round
    // overwrites b.
    if (j == kOrder - 1)
      for (int m = 0; m < j; ++m) lower[m] = b[m];  // order kOrder-1, splines mu-kOrder+2 .. mu
    left[j] = x - knots_[mu + 1 - j];
    right[j] = knots_[mu + j] - x;
    double saved = 0.0;
    // Each old value is split between two neighbouring splines, with saved carrying the second
    // share onward. A quarter of the way into a span, the first round gives 0.75 and 0.25. The
    // divisor covers at least the current span, so repeated end knots cannot make it zero.
    for (int r = 0; r < j; ++r) {
      const double term = b[r] / (right[r + 1] + left[j - r]);
      b[r] = saved + right[r + 1] * term;
      saved = left[j - r] * term;
    }
    b[j] = saved;
  }
  // dB_i/dx = (k-1) (B_i,k-1 / (t_i+k-1 - t_i) - B_i+1,k-1 / (t_i+k - t_i+1)).
  for (int m = 0; m < kOrder; ++m) {
    const int i = mu - kOrder + 1 + m;
    // The outermost splines have only one lower-order neighbour on this span; the conditions also
    // keep the index inside the filled part of lower.
    const double a = m >= 1 ? lower[m - 1] / (knots_[i + kOrder - 1] - knots_[i]) : 0.0;
    const double c = m <= kOrder - 2 ? lower[m] / (knots_[i + kOrder] - knots_[i + 1]) : 0.0;
    db[m] = (kOrder - 1) * (a - c);
  }
}

double BSplineBasis::evaluate(const std::vector<double>& c, int first, double x) const {
  if (x < 0.0 || x >= kRadius) return 0.0;
  // Searches the breakpoints without the extra end knots. With breakpoints 0, 1, 3 and x = 1, the
  // first larger one is 3 at index 2, so j = 1: a breakpoint belongs to the interval on its right.
  const int j = static_cast<int>(std::upper_bound(knots_.begin() + kOrder - 1, knots_.end() - kOrder + 1, x) -
                                 (knots_.begin() + kOrder - 1)) - 1;
  const int mu = std::min(j, intervals_ - 1) + kOrder - 1;
  double b[kOrder], db[kOrder];
  splinesAt(x, mu, b, db);
  double v = 0.0;
  for (int m = 0; m < kOrder; ++m) {
    // c[0] belongs to spline number first; splines outside the range of c count as having
    // coefficient zero.
    const int k = mu - kOrder + 1 + m - first;
    if (k >= 0 && k < static_cast<int>(c.size())) v += c[k] * b[m];
  }
  return v;
}

std::vector<double> BSplineBasis::evaluate(const std::vector<double>& c, int first, const std::vector<double>& x) const {
  std::vector<double> v(x.size());
  for (std::size_t i = 0; i < x.size(); ++i) v[i] = evaluate(c, first, x[i]);
  return v;
}

// f holds the values at the nodes of interval j, and partial[i] receives the integral from its
// left edge to node i. The arrays must not overlap, as f is read again for each node.
void BSplineBasis::partialIntegrals(int j, const double* f, double* partial) const {
  const int G = kPointsPerInterval;
  const double h = halfWidth_[j];
  for (int i = 0; i < G; ++i) {
    double s = 0.0;
    for (int m = 0; m < G; ++m) s += partialWeights_[i * G + m] * f[m];
    partial[i] = h * s;
  }
}

// Computes r^-(k+1) times the integral of s^k rho from 0 to r, plus r^k times the integral of
// s^-(k+1) rho from r to kRadius. Two sweeps over the intervals do this in time linear in the
// grid. rho needs a value at each quadrature point, and k may not exceed kMaxPower.
std::vector<double> BSplineBasis::potentialY(int k, const std::vector<double>& rho, std::vector<double>* inside) const {
  const int G = kPointsPerInterval;
  const std::size_t n = r_.size();
  std::vector<double> a(n), b(n), y(n);
  const std::vector<double>& rk = power_[k];
  const std::vector<double>& rk1 = inversePower_[k];
  for (std::size_t q = 0; q < n; ++q) {
    a[q] = rk[q] * rho[q];
    b[q] = rho[q] * rk1[q];
  }
  if (inside) inside->assign(n, 0.0);
  // Outward: below = int_0^r s^k rho; the charge inside for k = 0.
  double below = 0.0;
  double partial[kPointsPerInterval];
  std::vector<double> innerPart(n);
  for (int j = 0; j < intervals_; ++j) {
    const std::size_t q0 = static_cast<std::size_t>(j) * G;
    partialIntegrals(j, &a[q0], partial);
    // The whole-interval integral is taken separately because the partial ones end at nodes, short
    // of the right edge.
    double full = 0.0;
    for (int i = 0; i < G; ++i) full += w_[q0 + i] * a[q0 + i];
    for (int i = 0; i < G; ++i) innerPart[q0 + i] = below + partial[i];
    below += full;
  }
  double above = 0.0;
  // The inward sweep keeps in above the integral from the interval's right edge to kRadius; adding
  // full - partial[i] extends it down to node i.
  for (int j = intervals_ - 1; j >= 0; --j) {
    const std::size_t q0 = static_cast<std::size_t>(j) * G;
    partialIntegrals(j, &b[q0], partial);
    double full = 0.0;
    for (int i = 0; i < G; ++i) full += w_[q0 + i] * b[q0 + i];
    for (int i = 0; i < G; ++i) y[q0 + i] = innerPart[q0 + i] * rk1[q0 + i] + rk[q0 + i] * (above + full - partial[i]);
    above += full;
  }
  // For other k the inner integral carries the factor s^k and is no charge, so inside keeps its
  // zeros.
  if (inside && k == 0) *inside = innerPart;
  return y;
}
