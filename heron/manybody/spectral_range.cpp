#include "heron/manybody/spectral_range.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "krylov/LanczosSteps.h"
#include "linalg/lapack.h"

std::pair<double, double> ritzExtremes(MatriceSparsa& H, int steps) {
  const int dim = H.dim;
  if (dim == 0) return {0.0, 0.0};
  std::vector<double> start(dim);
  std::mt19937 random(12345);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  for (double& x : start) x = uniform(random);

  LanczosSteps chain;
  chain.setMatrice(&H, steps);
  chain.passeggia(0, steps, start.data(), 0);
  int m = 1;
  while (m < steps && m < dim && chain.beta[m - 1] != 0.0) ++m;
  std::vector<double> diagonal(chain.alpha.begin(), chain.alpha.begin() + m);
  std::vector<double> coupling(chain.beta.begin(), chain.beta.begin() + std::max(m - 1, 0));
  // LAPACK's root-free QR, which converges on the tridiagonal matrix of
  // near-copies that a chain finding the same extreme level many times gives.
  std::vector<double> d = diagonal, e = coupling;
  int info = 0;
  dsterf_(&m, d.data(), e.data(), &info);
  if (info == 0) return {d.front(), d.back()};
  // Gershgorin bounds of the tridiagonal matrix: wider, never wrong.
  double lo = diagonal[0], hi = diagonal[0];
  for (int i = 0; i < m; ++i) {
    const double r = (i > 0 ? std::fabs(coupling[i - 1]) : 0.0) + (i + 1 < m ? std::fabs(coupling[i]) : 0.0);
    lo = std::min(lo, diagonal[i] - r);
    hi = std::max(hi, diagonal[i] + r);
  }
  return {lo, hi};
}
