// Shifted systems from Lanczos chains: the chains' coefficients in a first pass,
// their vectors regenerated and summed into the solutions in a second.
#include "krylov/shifted_lanczos.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "linalg/parallel_vectors.h"
#include "linalg/realloc_array.h"

namespace {

using Complex = std::complex<double>;

// A coupling below this fraction of the operator's scale closes a chain.
constexpr double kCloseFraction = 1e-12;

// Each shift combines levels until its residual estimate is at most this
// fraction of tol, so that the measured residual, a little above the estimate
// after rounding, stays below tol.
constexpr double kEstimateMargin = 0.5;

// Rows of one tile of the sums into the solutions: a tile of the kept levels
// (at most 32 x 256 doubles) stays in the core's second-level cache while every
// solution's tile is updated from it.
constexpr long kTileRows = 256;

// The pivots of T - s from the top: d_0 = alpha_0 - s,
// d_k = alpha_k - s - beta_{k-1}^2 / d_{k-1}.
Complex nextPivot(const std::vector<double>& alpha, const std::vector<double>& beta, Complex dPrev, Complex shift,
                  int k) {
  const double a = alpha[std::size_t(k)];
  if (k == 0) return a - shift;
  const double b = beta[std::size_t(k - 1)];
  return a - shift - b * b / dPrev;
}

// x_c += sum over l < min(levels, m_c - k0) of y_c[k0 + l] u_l for every shift c
// whose chain reaches past k0: u_l the kept levels (columns of n doubles), y_c
// the coefficients of shift c (`stride` apart for consecutive shifts), x_c its
// real and imaginary columns. Row tiles go to the threads; inside a tile the
// levels are taken four at a time, so that each solution entry is loaded and
// stored once per four levels.
void addLevels(long n, int threads, const double* u, int levels, int k0, const int* m, int count, const double* yRe,
               const double* yIm, std::size_t stride, double* x, long ld) {
  const long tiles = (n + kTileRows - 1) / kTileRows;
  const int nt = n * levels * count > kParallelLength ? std::max(threads, 1) : 1;
#pragma omp parallel for num_threads(nt) if (nt > 1) schedule(static)
  for (long t = 0; t < tiles; ++t) {
    const long r0 = t * kTileRows, r1 = std::min(n, r0 + kTileRows);
    for (int c = 0; c < count; ++c) {
      const int lmax = std::min(levels, m[c] - k0);
      if (lmax <= 0) continue;
      const double* ar = yRe + std::size_t(c) * stride + k0;
      const double* ai = yIm + std::size_t(c) * stride + k0;
      double* __restrict xr = x + std::size_t(2 * c) * ld;
      double* __restrict xi = xr + ld;
      int l = 0;
      for (; l + 4 <= lmax; l += 4) {
        const double* __restrict u0 = u + std::size_t(l) * n;
        const double* __restrict u1 = u0 + n;
        const double* __restrict u2 = u1 + n;
        const double* __restrict u3 = u2 + n;
        const double r0c = ar[l], r1c = ar[l + 1], r2c = ar[l + 2], r3c = ar[l + 3];
        const double i0c = ai[l], i1c = ai[l + 1], i2c = ai[l + 2], i3c = ai[l + 3];
        for (long i = r0; i < r1; ++i) {
          xr[i] += r0c * u0[i] + r1c * u1[i] + r2c * u2[i] + r3c * u3[i];
          xi[i] += i0c * u0[i] + i1c * u1[i] + i2c * u2[i] + i3c * u3[i];
        }
      }
      for (; l < lmax; ++l) {
        const double* __restrict ul = u + std::size_t(l) * n;
        const double rc = ar[l], ic = ai[l];
        for (long i = r0; i < r1; ++i) {
          xr[i] += rc * ul[i];
          xi[i] += ic * ul[i];
        }
      }
    }
  }
}

}  // namespace

ShiftedLanczos::ShiftedLanczos(MatriceSparsa& H, int maxSteps) : H_(H), n_(H.dim), maxSteps_(maxSteps) {
  if (H.rows() != H.cols()) throw std::invalid_argument("ShiftedLanczos: the operator is not square");
  if (maxSteps < 1) throw std::invalid_argument("ShiftedLanczos: maxSteps must be at least 1");
}

void ShiftedLanczos::checkSystems(int systems, double tol) const {
  if (systems < 1 || systems > kMaxSystems || !(tol > 0.0 && tol < 1.0))
    throw std::invalid_argument("ShiftedLanczos: needs 1 to 8 right-hand sides and 0 < tol < 1");
}

int ShiftedLanczos::keptLevels(int systems) const {
  const double perLevel = 8.0 * double(n_) * systems;
  const double fit = kKeptBytes / std::max(perLevel, 1.0) - 2.0;
  return static_cast<int>(std::clamp(fit, 4.0, double(kMostKeptLevels)));
}

// Level k of a chain is q_k = s_k u_k with s_k = 1 / beta_{k-1} (s_0 = 1 / |b|):
// a new level needs no pass of its own, its factor goes into the next product,
//   u_{k+1} = s_k H u_k - (alpha_k s_k) u_k - (beta_{k-1} s_{k-1}) u_{k-1}.
// Both passes make it with the same two calls (a product with dot products, then
// subtractAndNorm2), the second with the coefficients the first kept, so that
// they see the same levels bit for bit.
void ShiftedLanczos::walk(int systems, const double* const* b, const Complex* shifts, int count, double tol) {
  checkSystems(systems, tol);
  if (count < 0) throw std::invalid_argument("ShiftedLanczos::walk: count must not be negative");
  const long n = n_;
  const std::size_t nc = std::size_t(systems), total = nc * std::size_t(count);
  chains_.assign(nc, Chain());
  ReallocArray<double> work;
  work.resize(3 * nc * std::size_t(n));
  std::vector<double*> u(nc), uPrev(nc), w(nc);
  std::vector<double> s(nc), sPrev(nc, 0.0), betaPrev(nc, 0.0), scale(nc, 0.0), dots(nc), factors(nc);
  std::vector<Complex> d(total), g(total, 1.0);
  std::vector<int> open(total), openCount(nc, 0), live;
  std::vector<double*> out(nc);
  std::vector<const double*> in(nc);
  live.reserve(nc);
  for (std::size_t c = 0; c < nc; ++c) {
    Chain& chain = chains_[c];
    chain.alpha.assign(std::size_t(maxSteps_), 0.0);
    chain.beta.assign(std::size_t(maxSteps_), 0.0);
    chain.bNorm = std::sqrt(parallelDot(b[c], b[c], n));
    u[c] = work.data() + 3 * c * std::size_t(n);
    uPrev[c] = u[c] + n;
    w[c] = uPrev[c] + n;
    for (int j = 0; j < count; ++j) open[c * std::size_t(count) + std::size_t(j)] = j;
    openCount[c] = count;
    if (chain.bNorm == 0.0) {
      chain.closed = true;
      continue;
    }
    std::copy(b[c], b[c] + n, u[c]);
    std::fill(uPrev[c], uPrev[c] + n, 0.0);
    s[c] = 1.0 / chain.bNorm;
    if (count > 0) live.push_back(int(c));
  }
  const double target = kEstimateMargin * tol;

  for (int k = 0; k < maxSteps_ && !live.empty(); ++k) {
    const int nv = int(live.size());
    for (int i = 0; i < nv; ++i) {
      out[std::size_t(i)] = w[std::size_t(live[std::size_t(i)])];
      in[std::size_t(i)] = u[std::size_t(live[std::size_t(i)])];
      factors[std::size_t(i)] = s[std::size_t(live[std::size_t(i)])];
    }
    H_.multiplyBlock(out.data(), in.data(), factors.data(), nv, dots.data());
    std::size_t stillLive = 0;
    for (int i = 0; i < nv; ++i) {
      const std::size_t c = std::size_t(live[std::size_t(i)]);
      Chain& chain = chains_[c];
      const double alpha = s[c] * dots[std::size_t(i)];
      const double beta =
          std::sqrt(subtractAndNorm2(w[c], u[c], alpha * s[c], uPrev[c], betaPrev[c] * sPrev[c], n));
      chain.alpha[std::size_t(k)] = alpha;
      chain.beta[std::size_t(k)] = beta;
      chain.steps = k + 1;
      // Estimates rho = beta_k |g_k / d_k| = |g_{k+1}|, g_{k+1} = -beta_k g_k / d_k.
      int* o = open.data() + c * std::size_t(count);
      int kept = 0;
      for (int e = 0; e < openCount[c]; ++e) {
        const std::size_t j = c * std::size_t(count) + std::size_t(o[e]);
        d[j] = nextPivot(chain.alpha, chain.beta, d[j], shifts[j], k);
        g[j] = -beta * g[j] / d[j];
        if (!(std::abs(g[j]) <= target)) o[kept++] = o[e];
      }
      openCount[c] = kept;
      scale[c] = std::max(scale[c], std::fabs(alpha) + betaPrev[c] + beta);
      chain.closed = !(beta > kCloseFraction * scale[c]);
      if (chain.closed || kept == 0) continue;
      std::swap(uPrev[c], w[c]);  // the old previous level becomes the next product's output
      std::swap(u[c], uPrev[c]);  // u <- the new level, uPrev <- the old current one
      sPrev[c] = s[c];
      s[c] = 1.0 / beta;
      betaPrev[c] = beta;
      live[stillLive++] = int(c);
    }
    live.resize(stillLive);
  }
}

// The levels a shift needs: the first m whose estimate is at most `target`
// (converged), else every level walked (not converged, unless the chain closed).
int ShiftedLanczos::levelsFor(const Chain& chain, Complex shift, double target, bool* converged) const {
  Complex d, g = 1.0;
  for (int k = 0; k < chain.steps; ++k) {
    d = nextPivot(chain.alpha, chain.beta, d, shift, k);
    g = -chain.beta[std::size_t(k)] * g / d;
    const bool last = k + 1 == chain.steps;
    if (std::abs(g) <= target || (last && chain.closed && std::isfinite(std::abs(g)))) {
      *converged = true;
      return k + 1;
    }
  }
  *converged = false;
  return chain.steps;
}

// The coefficients of u_0 .. u_{m-1} in x = |b| Q_m (T_m - s)^-1 e_1: forward
// elimination z_0 = 1, z_k = -beta_{k-1} z_{k-1} / d_{k-1}; back substitution
// y_{m-1} = z_{m-1} / d_{m-1}, y_k = (z_k - beta_k y_{k+1}) / d_k; then the
// coefficient of u_k is |b| s_k y_k. The pivots wait in the output arrays.
void ShiftedLanczos::coefficients(const Chain& chain, Complex shift, int m, double* yRe, double* yIm) {
  std::vector<Complex>& z = eliminated_;
  Complex d, zk = 1.0;
  for (int k = 0; k < m; ++k) {
    if (k > 0) zk = -chain.beta[std::size_t(k - 1)] * zk / d;
    d = nextPivot(chain.alpha, chain.beta, d, shift, k);
    z[std::size_t(k)] = zk;
    yRe[k] = d.real();
    yIm[k] = d.imag();
  }
  Complex y = 0.0;
  for (int k = m - 1; k >= 0; --k) {
    const Complex dk(yRe[k], yIm[k]);
    y = (k + 1 < m ? z[std::size_t(k)] - chain.beta[std::size_t(k)] * y : z[std::size_t(k)]) / dk;
    const double level = chain.bNorm * chain.factor(k);
    yRe[k] = y.real() * level;
    yIm[k] = y.imag() * level;
  }
}

void ShiftedLanczos::solve(int systems, const double* const* b, const Complex* shifts, int count, double tol,
                           double* const* x, long ld, ShiftedOutcome* outcome) {
  checkSystems(systems, tol);
  if (std::size_t(systems) != chains_.size() || count < 0 || ld < n_)
    throw std::invalid_argument("ShiftedLanczos::solve: needs the walk's right-hand sides, count >= 0 and ld >= n");
  const long n = n_;
  const int L = keptLevels(systems), columns = L + 2;
  const std::size_t nc = std::size_t(systems), cnt = std::size_t(count);
  int longest = 0;
  for (const Chain& chain : chains_) longest = std::max(longest, chain.steps);
  ReallocArray<double> work;
  work.resize(nc * std::size_t(columns) * std::size_t(n));
  yRe_.resize(nc * cnt * std::size_t(longest));
  yIm_.resize(yRe_.size());
  eliminated_.resize(std::size_t(longest));
  levels_.resize(nc * cnt);
  std::vector<int> mMax(nc, 0);
  std::vector<double*> out(nc);
  std::vector<const double*> in(nc);
  std::vector<double> factors(nc), dots(nc);
  std::vector<std::size_t> advancing(nc);

  const double target = kEstimateMargin * tol;
  for (std::size_t c = 0; c < nc; ++c)
    for (std::size_t j = 0; j < cnt; ++j) {
      const std::size_t e = c * cnt + j;
      std::fill(x[c] + 2 * j * std::size_t(ld), x[c] + 2 * j * std::size_t(ld) + n, 0.0);
      std::fill(x[c] + (2 * j + 1) * std::size_t(ld), x[c] + (2 * j + 1) * std::size_t(ld) + n, 0.0);
      ShiftedOutcome& o = outcome[e];
      o = ShiftedOutcome();
      levels_[e] = 0;
      if (chains_[c].bNorm == 0.0) {
        o.converged = true;
        continue;
      }
      o.steps = levelsFor(chains_[c], shifts[e], target, &o.converged);
      levels_[e] = o.steps;
      coefficients(chains_[c], shifts[e], o.steps, yRe_.data() + e * std::size_t(longest),
                   yIm_.data() + e * std::size_t(longest));
      mMax[c] = std::max(mMax[c], o.steps);
    }

  // Per chain, columns 2 .. L+1 hold the levels k0 .. k0+L-1, columns 0 and 1 the two before.
  const auto col = [&](std::size_t c, int j) { return work.data() + (c * std::size_t(columns) + std::size_t(j)) * n; };
  const auto addKept = [&](int levels, int k0) {
    for (std::size_t c = 0; c < nc; ++c)
      if (mMax[c] > k0)
        addLevels(n, H_.threads, col(c, 2), levels, k0, levels_.data() + c * cnt, count,
                  yRe_.data() + c * cnt * std::size_t(longest), yIm_.data() + c * cnt * std::size_t(longest),
                  std::size_t(longest), x[c], ld);
  };
  int kMax = 0;
  for (std::size_t c = 0; c < nc; ++c) {
    if (mMax[c] == 0) continue;
    std::copy(b[c], b[c] + n, col(c, 2));
    std::fill(col(c, 1), col(c, 1) + n, 0.0);
    kMax = std::max(kMax, mMax[c]);
  }
  int k0 = 0, filled = 1;
  for (int k = 0; k + 1 < kMax; ++k) {
    if (filled == L) {
      addKept(L, k0);
      for (std::size_t c = 0; c < nc; ++c) {
        std::copy(col(c, L), col(c, L) + n, col(c, 0));
        std::copy(col(c, L + 1), col(c, L + 1) + n, col(c, 1));
      }
      k0 += L;
      filled = 0;
    }
    int nv = 0;
    for (std::size_t c = 0; c < nc; ++c) {
      if (mMax[c] <= k + 1) continue;
      out[std::size_t(nv)] = col(c, 2 + filled);
      in[std::size_t(nv)] = col(c, 1 + filled);
      factors[std::size_t(nv)] = chains_[c].factor(k);
      advancing[std::size_t(nv++)] = c;
    }
    H_.multiplyBlock(out.data(), in.data(), factors.data(), nv, dots.data());
    for (int i = 0; i < nv; ++i) {
      const Chain& chain = chains_[advancing[std::size_t(i)]];
      const double sPrev = k == 0 ? 0.0 : chain.factor(k - 1);
      const double betaPrev = k == 0 ? 0.0 : chain.beta[std::size_t(k - 1)];
      subtractAndNorm2(out[std::size_t(i)], in[std::size_t(i)], chain.alpha[std::size_t(k)] * factors[std::size_t(i)],
                       col(advancing[std::size_t(i)], filled), betaPrev * sPrev, n);
    }
    ++filled;
  }
  if (kMax > 0) addKept(filled, k0);
  for (std::size_t c = 0; c < nc; ++c)
    if (mMax[c] > 0)
      checkResiduals(b[c], chains_[c].bNorm, shifts + c * cnt, count, x[c], ld, outcome + c * cnt, work.data(),
                     int(nc) * columns);
}

// outcome[j].residual = |b - (H - s_j) x_j| / |b|, up to four shifts (eight
// vectors) per pass over H, the products landing in the scratch `columns`
// (vectors of n doubles).
void ShiftedLanczos::checkResiduals(const double* b, double bNorm, const Complex* shifts, int count, double* x,
                                    long ld, ShiftedOutcome* outcome, double* scratch, int columns) {
  const long n = n_;
  const int group = std::min(4, columns / 2);
  double* out[8];
  const double* in[8];
  const double ones[8] = {1, 1, 1, 1, 1, 1, 1, 1};
  for (int j0 = 0; j0 < count; j0 += group) {
    const int g = std::min(group, count - j0);
    for (int v = 0; v < 2 * g; ++v) {
      out[v] = scratch + std::size_t(v) * n;
      in[v] = x + std::size_t(2 * j0 + v) * ld;
    }
    H_.multiplyBlock(out, in, ones, 2 * g, nullptr);
    for (int j = 0; j < g; ++j) {
      const double sr = shifts[j0 + j].real(), si = shifts[j0 + j].imag();
      const double *xr = in[2 * j], *xi = in[2 * j + 1], *hr = out[2 * j], *hi = out[2 * j + 1];
      double r2 = 0.0;
#pragma omp parallel for reduction(+ : r2) schedule(static) if (n > kParallelLength)
      for (long i = 0; i < n; ++i) {
        const double re = b[i] - (hr[i] - sr * xr[i] + si * xi[i]);
        const double im = hi[i] - sr * xi[i] - si * xr[i];
        r2 += re * re + im * im;
      }
      outcome[j0 + j].residual = std::sqrt(r2) / bNorm;
    }
  }
}
