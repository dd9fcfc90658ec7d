// Blume-Watson spin-orbit constants.
//
// Exchange integral of subshell a (orbitals phi_m = P_a/r Y_la,m) with closed b:
//   T_m = 2 Re sum_mb J(m, mb),  J = i int U_ba(r) [grad phi_b x grad phi_a*]_z d^3r,
// U_ba(r) = int phi_b*(r') phi_a(r') / |r - r'| d^3r' (the first integral
// turned into this one by parts). With the multipole expansion
// U_ba = sum_kq 4 pi/(2k+1) conj(G) y^k(r) Y_kq, G = int Y_kq Y_b Y_a*, and
// grad(P/r Y) split into radial and angular parts, J is
//   sum_k 4 pi/(2k+1) [ |G|^2 ( m (Q1 - Q0) + mb (Q2 - Q0) ) + i conj(G) Q0 A3 ],
//   Q0 = int y P_a P_b / r^2, Q1 = int y P_a P_b' / r, Q2 = int y P_a' P_b / r,
//   A3 = int Y_kq [grad_Omega Y_b x grad_Omega Y_a*]_z dOmega,
// using (r^ x grad_Omega Y_lm)_z = i m Y_lm. The effective operator is c_ab l with
// c_ab = sum_m m T_m / sum_m m^2. The angular sums depend on (la, lb, k) only
// and are kept in a table.
#include "heron/radial/blume_watson.h"

#include <array>
#include <cmath>
#include <complex>
#include <map>
#include <mutex>
#include <tuple>

#include "heron/radial/radial_grid.h"
#include "heron/radial/gauss_legendre.h"

namespace {

using Complex = std::complex<double>;

constexpr double kPi = 3.14159265358979323846;
constexpr double kFineStructure = 7.2973525693e-3;  // CODATA 2018
constexpr int kThetaPoints = 24;  // Gauss-Legendre in cos(theta): exact to degree 47
constexpr int kPhiPoints = 48;    // uniform in phi: exact for |m| < 48

struct SphereGrid {
  std::vector<double> cosTheta, sinTheta, phi, weight;  // per point
};

const SphereGrid& sphereGrid() {
  static const SphereGrid grid = [] {
    SphereGrid g;
    std::vector<double> nodes, weights;
    gaussLegendre(kThetaPoints, nodes, weights);
    for (int i = 0; i < kThetaPoints; ++i) {
      const double z = nodes[i], wt = weights[i];
      for (int k = 0; k < kPhiPoints; ++k) {
        g.cosTheta.push_back(z);
        g.sinTheta.push_back(std::sqrt(1.0 - z * z));
        g.phi.push_back(2.0 * kPi * k / kPhiPoints);
        g.weight.push_back(wt * 2.0 * kPi / kPhiPoints);
      }
    }
    return g;
  }();
  return grid;
}

// Y_lm at every point of the sphere grid (Condon-Shortley phase).
std::vector<Complex> sphericalHarmonic(int l, int m) {
  const SphereGrid& g = sphereGrid();
  const int am = std::abs(m);
  std::vector<Complex> y(g.phi.size());
  for (std::size_t p = 0; p < y.size(); ++p) {
    const double x = g.cosTheta[p], s = g.sinTheta[p];
    // Normalised associated Legendre function by the standard recursions.
    double pmm = std::sqrt(1.0 / (4.0 * kPi));
    for (int k = 1; k <= am; ++k) pmm *= -std::sqrt((2.0 * k + 1.0) / (2.0 * k)) * s;
    double value = pmm;
    if (l > am) {
      double prev = pmm, cur = std::sqrt(2.0 * am + 3.0) * x * pmm;
      for (int k = am + 2; k <= l; ++k) {
        const double a = std::sqrt((4.0 * k * k - 1.0) / (static_cast<double>(k) * k - am * am));
        const double b = std::sqrt(((k - 1.0) * (k - 1.0) - am * am) / (4.0 * (k - 1.0) * (k - 1.0) - 1.0));
        const double next = a * (x * cur - b * prev);
        prev = cur;
        cur = next;
      }
      value = cur;
    }
    const Complex e = std::polar(1.0, am * g.phi[p]);
    Complex v = value * e;
    if (m < 0) v = ((am % 2) ? -1.0 : 1.0) * std::conj(v);
    y[p] = v;
  }
  return y;
}

struct Harmonic {
  std::vector<Complex> y;
  std::vector<std::array<Complex, 3>> gradient;  // grad_Omega Y_lm, Cartesian
};

// Y_lm and its angular gradient grad_Omega Y = -i r^ x (L Y), with
// L_x = (L+ + L-)/2, L_y = (L+ - L-)/(2i), L_z = m.
Harmonic harmonic(int l, int m) {
  const SphereGrid& g = sphereGrid();
  Harmonic h;
  h.y = sphericalHarmonic(l, m);
  const double up = std::sqrt(static_cast<double>(l * (l + 1) - m * (m + 1)));
  const double down = std::sqrt(static_cast<double>(l * (l + 1) - m * (m - 1)));
  const std::vector<Complex> yUp = m < l ? sphericalHarmonic(l, m + 1) : std::vector<Complex>(h.y.size());
  const std::vector<Complex> yDown = m > -l ? sphericalHarmonic(l, m - 1) : std::vector<Complex>(h.y.size());
  const Complex i(0.0, 1.0);
  h.gradient.resize(h.y.size());
  for (std::size_t p = 0; p < h.y.size(); ++p) {
    const Complex plus = up * yUp[p], minus = down * yDown[p];
    const Complex L[3] = {0.5 * (plus + minus), (plus - minus) / (2.0 * i), static_cast<double>(m) * h.y[p]};
    const double n[3] = {g.sinTheta[p] * std::cos(g.phi[p]), g.sinTheta[p] * std::sin(g.phi[p]), g.cosTheta[p]};
    const Complex cross[3] = {n[1] * L[2] - n[2] * L[1], n[2] * L[0] - n[0] * L[2], n[0] * L[1] - n[1] * L[0]};
    for (int c = 0; c < 3; ++c) h.gradient[p][c] = -i * cross[c];
  }
  return h;
}

// Angular sums of the exchange integral for momenta (la, lb) and multipole k:
// alpha = 2 sum m^2 |G|^2, beta = 2 sum m mb |G|^2, gamma = 2 Re sum m i conj(G) A3,
// each over m of a and mb of b.
struct AngularSums {
  double alpha = 0.0, beta = 0.0, gamma = 0.0;
};

AngularSums angularSums(int la, int lb, int k) {
  static std::mutex lock;
  static std::map<std::tuple<int, int, int>, AngularSums> table;
  std::lock_guard<std::mutex> guard(lock);
  const auto key = std::make_tuple(la, lb, k);
  const auto found = table.find(key);
  if (found != table.end()) return found->second;

  const SphereGrid& g = sphereGrid();
  const Complex i(0.0, 1.0);
  AngularSums s;
  for (int m = -la; m <= la; ++m) {
    if (m == 0) continue;
    const Harmonic a = harmonic(la, m);
    for (int mb = -lb; mb <= lb; ++mb) {
      const int q = m - mb;
      if (std::abs(q) > k) continue;
      const Harmonic b = harmonic(lb, mb);
      const std::vector<Complex> ykq = sphericalHarmonic(k, q);
      Complex G = 0.0, A3 = 0.0;
      for (std::size_t p = 0; p < g.weight.size(); ++p) {
        const Complex ya = std::conj(a.y[p]);
        G += g.weight[p] * ykq[p] * b.y[p] * ya;
        const std::array<Complex, 3>& u = b.gradient[p];
        const Complex v0 = std::conj(a.gradient[p][0]), v1 = std::conj(a.gradient[p][1]);
        A3 += g.weight[p] * ykq[p] * (u[0] * v1 - u[1] * v0);
      }
      const double g2 = std::norm(G);
      s.alpha += 2.0 * m * m * g2;
      s.beta += 2.0 * m * mb * g2;
      s.gamma += 2.0 * m * std::real(i * std::conj(G) * A3);
    }
  }
  table[key] = s;
  return s;
}

// d f / dr on the logarithmic grid: five-point differences in x = ln(Z r).
std::vector<double> derivative(const std::vector<double>& f, const std::vector<double>& r) {
  const std::size_t n = r.size();
  const double h = kRadialStep;
  std::vector<double> d(n);
  for (std::size_t i = 0; i < n; ++i) {
    double dx;
    if (i >= 2 && i + 2 < n)
      dx = (f[i - 2] - 8.0 * f[i - 1] + 8.0 * f[i + 1] - f[i + 2]) / (12.0 * h);
    else if (i < 2)
      dx = (-25.0 * f[i] + 48.0 * f[i + 1] - 36.0 * f[i + 2] + 16.0 * f[i + 3] - 3.0 * f[i + 4]) / (12.0 * h);
    else
      dx = (25.0 * f[i] - 48.0 * f[i - 1] + 36.0 * f[i - 2] - 16.0 * f[i - 3] + 3.0 * f[i - 4]) / (12.0 * h);
    d[i] = dx / r[i];
  }
  return d;
}

// int_0^r f dr, cumulative: in x = ln(Z r) each step by the cubic through the
// four nearest points (one-sided at the ends), error O(h^4).
std::vector<double> cumulative(const std::vector<double>& f, const std::vector<double>& r) {
  const std::size_t n = r.size();
  const double h = kRadialStep;
  std::vector<double> g(n), c(n, 0.0);
  for (std::size_t i = 0; i < n; ++i) g[i] = f[i] * r[i];  // dr = r dx
  for (std::size_t i = 1; i < n; ++i) {
    double step;
    if (i == 1)
      step = h / 24.0 * (9.0 * g[0] + 19.0 * g[1] - 5.0 * g[2] + g[3]);
    else if (i + 1 >= n)
      step = h / 24.0 * (9.0 * g[i] + 19.0 * g[i - 1] - 5.0 * g[i - 2] + g[i - 3]);
    else
      step = h / 24.0 * (-g[i - 2] + 13.0 * g[i - 1] + 13.0 * g[i] - g[i + 1]);
    c[i] = c[i - 1] + step;
  }
  return c;
}

}  // namespace

BlumeWatsonParts blumeWatsonParts(const CentralFieldSolution& s, int n, int l) {
  const RadialOrbital& a = s.orbital(n, l);
  const std::vector<double>& r = s.r;
  const std::vector<double> w = radialWeights(r);
  const std::size_t N = r.size();
  const double half = 0.5 * kFineStructure * kFineStructure;
  BlumeWatsonParts parts;
  if (l == 0) {
    parts.direct.assign(s.orbitals.size(), 0.0);
    parts.exchange.assign(s.orbitals.size(), 0.0);
    return parts;
  }
  // With the relativistic radial equation, the one-electron spin-orbit operator of
  // the same (regular) approximation is K^2 (alpha^2/2) (1/r) dV/dr l.s,
  // K = 1 / (1 + alpha^2 (e - V)/2), V the nuclear and Hartree potential the electron sees.
  std::vector<double> K2(N, 1.0);
  if (s.relativistic && s.potential.size() == N) {
    std::vector<double> own(N);
    for (std::size_t i = 0; i < N; ++i) own[i] = a.P[i] * a.P[i];
    const std::vector<double> self = coulombPotentialY(0, own, r);
    for (std::size_t i = 0; i < N; ++i) {
      const double K = 1.0 / (1.0 + 0.5 * kFineStructure * kFineStructure * (a.energy - (s.potential[i] - self[i])));
      K2[i] = K * K;
    }
  }
  double nuclear = 0.0;
  for (std::size_t i = 0; i < N; ++i) nuclear += w[i] * K2[i] * a.P[i] * a.P[i] / (r[i] * r[i] * r[i]);
  parts.nuclear = half * s.Z * nuclear * a.spinOrbitRatio;

  const std::vector<double> dPa = derivative(a.P, r);
  const double mSquares = l * (l + 1) * (2 * l + 1) / 3.0;
  for (const RadialOrbital& b : s.orbitals) {
    const bool self = (&b == &a);
    const double f = self ? (a.occupation - 1.0) / (4 * l + 1) : b.occupation / (4 * b.l + 2);
    if (f <= 0.0) {
      parts.direct.push_back(0.0);
      parts.exchange.push_back(0.0);
      continue;
    }
    // Direct: screening by the whole closed subshell b.
    std::vector<double> density(N);
    for (std::size_t i = 0; i < N; ++i) density[i] = b.P[i] * b.P[i];
    const std::vector<double> inside = cumulative(density, r);
    double screen = 0.0;
    for (std::size_t i = 0; i < N; ++i) screen += w[i] * K2[i] * a.P[i] * a.P[i] * inside[i] / (r[i] * r[i] * r[i]);
    parts.direct.push_back(-half * f * (4 * b.l + 2) * screen * a.spinOrbitRatio);

    // Exchange.
    const std::vector<double> dPb = derivative(b.P, r);
    std::vector<double> pair(N);
    for (std::size_t i = 0; i < N; ++i) pair[i] = a.P[i] * b.P[i];
    double c = 0.0;
    for (int k = std::abs(l - b.l); k <= l + b.l; k += 2) {
      const AngularSums A = angularSums(l, b.l, k);
      if (A.alpha == 0.0 && A.beta == 0.0 && A.gamma == 0.0) continue;
      const std::vector<double> y = coulombPotentialY(k, pair, r);
      double Q0 = 0.0, Q1 = 0.0, Q2 = 0.0;
      for (std::size_t i = 0; i < N; ++i) {
        Q0 += w[i] * y[i] * pair[i] / (r[i] * r[i]);
        Q1 += w[i] * y[i] * a.P[i] * dPb[i] / r[i];
        Q2 += w[i] * y[i] * dPa[i] * b.P[i] / r[i];
      }
      c += 4.0 * kPi / (2 * k + 1) * (A.alpha * (Q1 - Q0) + A.beta * (Q2 - Q0) + A.gamma * Q0);
    }
    c /= mSquares;
    parts.exchange.push_back(half * f * 3.0 * c);
  }
  return parts;
}

double blumeWatsonZeta(const CentralFieldSolution& solution, int n, int l) {
  const BlumeWatsonParts p = blumeWatsonParts(solution, n, l);
  double zeta = p.nuclear;
  for (std::size_t b = 0; b < p.direct.size(); ++b) zeta += p.direct[b] + p.exchange[b];
  return zeta;
}
