// Numerov shooting for one bound radial state on the logarithmic grid.
//
// With x = ln r and P = r^(1/2) u the equation becomes u'' = g(x) u with
//   g = 2 r^2 (V - E) + (l + 1/2)^2,
// a uniform-step problem that Numerov's method integrates to O(h^4).
#include "heron/radial/radial_equation.h"

#include "heron/radial/radial_grid.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace {

constexpr double kDecay = 50.0;  // the inward start lies where the state has fallen by e^-50
constexpr int kMaxTrials = 300;

struct Shooting {
  const std::vector<double>& r;
  const std::vector<double>& V;
  double Z;
  int l;
  std::vector<double> w, g, f, u;

  Shooting(const std::vector<double>& r_, const std::vector<double>& V_, double Z_, int l_)
      : r(r_), V(V_), Z(Z_), l(l_), w(radialWeights(r_)), g(r_.size()), f(r_.size()), u(r_.size()) {}

  // Fills g and the Numerov factors f = 1 - h^2 g / 12 for trial energy E.
  void setEnergy(double E) {
    const double h2 = kRadialStep * kRadialStep;
    const double lh = l + 0.5;
    for (std::size_t i = 0; i < r.size(); ++i) {
      g[i] = 2.0 * r[i] * r[i] * (V[i] - E) + lh * lh;
      f[i] = 1.0 - h2 * g[i] / 12.0;
    }
  }

  // Outermost grid point where the motion is classically allowed (g < 0), or 0 if none.
  std::size_t turningPoint() const {
    for (std::size_t i = r.size() - 1; i > 0; --i)
      if (g[i] < 0.0) return i;
    return 0;
  }

  // u on [0, c] from the series P ~ r^(l+1) (1 - Z r / (l+1)); returns the number of nodes.
  int integrateOutward(std::size_t c) {
    for (std::size_t i = 0; i < 2; ++i) u[i] = std::pow(r[i], l + 0.5) * (1.0 - Z * r[i] / (l + 1));
    int nodes = 0;
    for (std::size_t i = 1; i < c; ++i) {
      u[i + 1] = ((12.0 - 10.0 * f[i]) * u[i] - f[i - 1] * u[i - 1]) / f[i + 1];
      if (u[i + 1] * u[i] < 0.0) ++nodes;
    }
    return nodes;
  }

  // Point beyond c where the decaying solution has fallen by e^-kDecay (or the grid end).
  std::size_t practicalInfinity(std::size_t c) const {
    double decay = 0.0;
    std::size_t i = c;
    while (i + 1 < r.size() && decay < kDecay) {
      ++i;
      decay += std::sqrt(std::max(g[i], 0.0)) * kRadialStep;
    }
    return i;
  }

  // Decaying u on [c, end], scaled so that it meets the outward value u[c]
  // (which it overwrites); zero beyond end. Returns the Numerov residual at c.
  double integrateInward(std::size_t c, std::size_t end) {
    const double uc = u[c];
    const double uPrev = u[c - 1];
    std::fill(u.begin() + static_cast<long>(end), u.end(), 0.0);
    u[end - 1] = 1e-20;
    for (std::size_t i = end - 1; i > c; --i) u[i - 1] = ((12.0 - 10.0 * f[i]) * u[i] - f[i + 1] * u[i + 1]) / f[i - 1];
    const double scale = uc / u[c];
    for (std::size_t i = c; i < end; ++i) u[i] *= scale;
    return f[c + 1] * u[c + 1] - (12.0 - 10.0 * f[c]) * u[c] + f[c - 1] * uPrev;
  }

  // integral P^2 dr = integral r^2 u^2 dx (Simpson).
  double norm() const {
    double s = 0.0;
    for (std::size_t i = 0; i < r.size(); ++i) s += w[i] * r[i] * u[i] * u[i];
    return s;
  }
};

}  // namespace

RadialOrbital solveRadialEquation(const std::vector<double>& r, const std::vector<double>& V, double Z, int n,
                                  int l, double energyGuess) {
  const std::size_t last = r.size() - 1;
  const int wantedNodes = n - l - 1;
  Shooting s(r, V, Z, l);

  double lo = std::numeric_limits<double>::infinity();  // lowest admissible energy
  for (std::size_t i = 0; i < r.size(); ++i) lo = std::min(lo, V[i] + l * (l + 1) / (2.0 * r[i] * r[i]));
  double hi = std::max(0.0, V[last] + l * (l + 1) / (2.0 * r[last] * r[last]));
  bool loFromBelow = false;  // lo was set by a trial, not by the potential's minimum
  double E = std::min(std::max(energyGuess, lo), hi);
  if (E <= lo || E >= hi) E = 0.5 * (lo + hi);

  // Next trial when E is known to be too high: bisect once a trial bracketed
  // from below, else step down geometrically (the potential's minimum is far off).
  auto lower = [&]() { return loFromBelow ? 0.5 * (lo + hi) : std::max(0.5 * (lo + hi), 1.5 * E - 0.5); };

  for (int trial = 0; trial < kMaxTrials; ++trial) {
    s.setEnergy(E);
    std::size_t c = std::min(s.turningPoint(), last - 2);
    if (c < 2) {  // nowhere classically allowed: too low
      lo = E;
      loFromBelow = true;
      E = 0.5 * (lo + hi);
      continue;
    }
    const int nodes = s.integrateOutward(c);
    if (nodes > wantedNodes) {
      hi = E;
      E = lower();
      continue;
    }
    if (nodes < wantedNodes) {
      lo = E;
      loFromBelow = true;
      E = 0.5 * (lo + hi);
      continue;
    }
    const double residual = s.integrateInward(c, std::max(s.practicalInfinity(c), c + 2));
    const double norm = s.norm();
    const double dE = -s.u[c] * residual / (2.0 * kRadialStep * norm);
    if (dE > 0.0) {
      lo = E;
      loFromBelow = true;
    } else {
      hi = E;
    }
    const double tolerance = 1e-13 * std::max(1.0, std::abs(E));
    if (std::abs(dE) <= tolerance || hi - lo <= tolerance) {
      RadialOrbital o{n, l, 0.0, E, std::vector<double>(r.size())};
      const double scale = 1.0 / std::sqrt(norm);
      for (std::size_t i = 0; i < r.size(); ++i) o.P[i] = std::sqrt(r[i]) * s.u[i] * scale;
      return o;
    }
    E = (E + dE > lo && E + dE < hi) ? E + dE : 0.5 * (lo + hi);
  }
  throw std::runtime_error("no bound state " + std::to_string(n) + " l=" + std::to_string(l) +
                           " found on the radial grid");
}
