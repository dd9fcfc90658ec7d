// Block Davidson with a diagonal preconditioner for the lowest eigenpairs.
#include "krylov/block_davidson.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "krylov/tall_blocks.h"

namespace {

constexpr int kMaxSteps = 2000;

// The columns of [V, W(:, 0:first)]: the space new columns are made orthogonal to.
struct Space {
  const Eigen::MatrixXd& V;
  const Eigen::MatrixXd& W;
  int first;
  long cols() const { return V.cols() + first; }
};

// Products of a block T (q columns, dim rows) with itself and with the space:
//   C = [V, W(:, 0:first)]^T T  ((k + first) x q),  G = T^T T  (q x q).
struct GramProducts {
  Eigen::MatrixXd C, G;
};

// Adds the products of the rows r .. r + rows - 1 of T with those of the space
// and of itself to g. A part of the space without columns adds nothing and is
// not touched: a block of it would offset a null data pointer (V has none before
// the first pairs are found). O(rows (k + first + q) q).
void addSliceProducts(const Space& a, long r, long rows, const Eigen::Ref<const Eigen::MatrixXd>& T, GramProducts& g) {
  const long k = a.V.cols();
  if (k > 0) addProducts(a.V.middleRows(r, rows), T, g.C.topRows(k));
  if (a.first > 0) addProducts(a.W.block(r, 0, rows, a.first), T, g.C.bottomRows(a.first));
  addProducts(T, T, g.G);
}

// Sums the partial products of the threads into g. Call inside a parallel region.
void addPartials(const GramProducts& part, GramProducts& g) {
#pragma omp critical
  {
    g.C += part.C;
    g.G += part.G;
  }
}

GramProducts zeroProducts(long rows, long q) { return {Eigen::MatrixXd::Zero(rows, q), Eigen::MatrixXd::Zero(q, q)}; }

// The products of T = W(:, first : first + q) with the space and itself, slice
// by slice on all threads: one pass over the space and T, O(dim (k + first + q) q).
GramProducts gramProducts(const Space& a, int q) {
  const long n = a.W.rows();
  GramProducts g = zeroProducts(a.cols(), q);
#pragma omp parallel
  {
    GramProducts part = zeroProducts(a.cols(), q);
#pragma omp for schedule(static)
    for (long r = 0; r < n; r += kSliceRows) {
      const long rows = std::min(kSliceRows, n - r);
      addSliceProducts(a, r, rows, a.W.block(r, a.first, rows, q), part);
    }
    addPartials(part, g);
  }
  return g;
}

// The combination that makes the q columns T orthonormal and orthogonal to the
// space: the new block is T A - [V, W(:, 0:first)] C A. A = E R^-1, where R is
// the Cholesky factor of the Gram matrix S = G - C^T C of the projected columns,
// taken column by column and skipping a column whose part outside the space and
// the kept columns before it has a squared norm <= threshold times reference(c); E picks
// the kept columns. A has one column per kept column (possibly none).
Eigen::MatrixXd orthonormalCombination(const GramProducts& g, const Eigen::VectorXd& reference, double threshold) {
  const int q = static_cast<int>(g.G.rows());
  const Eigen::MatrixXd S = g.G - g.C.transpose() * g.C;
  std::vector<int> kept;
  Eigen::MatrixXd R = Eigen::MatrixXd::Zero(q, q);
  for (int c = 0; c < q; ++c) {
    const int t = static_cast<int>(kept.size());
    Eigen::VectorXd y(t);
    for (int i = 0; i < t; ++i) y(i) = S(kept[i], c);
    R.topLeftCorner(t, t).triangularView<Eigen::Upper>().transpose().solveInPlace(y);
    const double remainder = S(c, c) - y.squaredNorm();
    if (!(remainder > threshold * reference(c))) continue;
    R.col(t).head(t) = y;
    R(t, t) = std::sqrt(remainder);
    kept.push_back(c);
  }
  const int nk = static_cast<int>(kept.size());
  const Eigen::MatrixXd inverse =
      R.topLeftCorner(nk, nk).triangularView<Eigen::Upper>().solve(Eigen::MatrixXd::Identity(nk, nk));
  Eigen::MatrixXd A = Eigen::MatrixXd::Zero(q, nk);
  for (int i = 0; i < nk; ++i) A.row(kept[i]) = inverse.row(i);
  return A;
}

// W(:, first : first + nk) = T A - [V, W(:, 0:first)] B for T = W(:, first :
// first + q), A q x nk, B (k + first) x nk, slice by slice on all threads (each
// slice of T is read before it is overwritten). With `products`, also returns
// the products of the new block with the space and itself, taken from the slices
// while they are in cache. One pass, O(dim (k + first + q) nk).
GramProducts updateBlock(const Space& a, Eigen::MatrixXd& W, int q, const Eigen::MatrixXd& A, const Eigen::MatrixXd& B,
                         bool products) {
  const long n = W.rows(), k = a.V.cols();
  const long nk = A.cols();
  const Eigen::MatrixXd minusB = -B;
  GramProducts g = zeroProducts(a.cols(), nk);
#pragma omp parallel
  {
    GramProducts part = zeroProducts(a.cols(), nk);
    Eigen::MatrixXd slice;
#pragma omp for schedule(static)
    for (long r = 0; r < n; r += kSliceRows) {
      const long rows = std::min(kSliceRows, n - r);
      slice.setZero(rows, nk);
      addCombination(W.block(r, a.first, rows, q), A, slice);
      // Parts of the space without columns are skipped, as in addSliceProducts.
      if (k > 0) addCombination(a.V.middleRows(r, rows), minusB.topRows(k), slice);
      if (a.first > 0) addCombination(W.block(r, 0, rows, a.first), minusB.bottomRows(a.first), slice);
      W.block(r, a.first, rows, nk) = slice;
      if (products) addSliceProducts(a, r, rows, slice, part);
    }
    if (products) addPartials(part, g);
  }
  return g;
}

// Whether a block whose products are g is orthonormal and orthogonal to the
// space to 1e-13, the accuracy the Rayleigh-Ritz step needs many times over.
bool isOrthonormal(const GramProducts& g) {
  constexpr double kOrthoTolerance = 1e-13;
  const Eigen::MatrixXd I = Eigen::MatrixXd::Identity(g.G.rows(), g.G.cols());
  return (g.G - I).cwiseAbs().maxCoeff() <= kOrthoTolerance && (g.C.size() == 0 || g.C.cwiseAbs().maxCoeff() <= kOrthoTolerance);
}

// Columns `first` .. `first + count - 1` of W are made orthonormal and
// orthogonal to V and to W's first `first` columns (which must be orthonormal):
// Gram matrices of the block and Cholesky factors of its projected part, in two
// rounds so that the rounding of the first is removed by the second, as block
// Gram-Schmidt repeated; the second round is skipped when the first left the
// block orthonormal to 1e-13. A column is dropped when its part outside the others
// is below 1e-7 of its norm (there the Gram matrix no longer tells it from
// rounding); the kept ones move left. Returns how many were kept.
// Cost O(dim (k + first + count) count): two or three passes over the space
// and the block, the second round's products taken during the first round's
// update.
int orthonormalise(Eigen::MatrixXd& W, int first, int count, const Eigen::MatrixXd& V) {
  if (count == 0) return 0;
  constexpr double kDropThreshold = 1e-14;  // squared: 1e-7 of the norm
  const Space a{V, W, first};
  GramProducts g = gramProducts(a, count);
  Eigen::MatrixXd A = orthonormalCombination(g, g.G.diagonal(), kDropThreshold);
  g = updateBlock(a, W, count, A, g.C * A, true);
  const int kept = static_cast<int>(A.cols());
  if (kept == 0 || isOrthonormal(g)) return kept;
  A = orthonormalCombination(g, g.G.diagonal(), kDropThreshold);
  updateBlock(a, W, kept, A, g.C * A, false);
  return static_cast<int>(A.cols());
}

// W's first m columns become W(:, 0:m) * S (S is m x k, k <= m), slice by slice
// of rows, so that no dim x k copy is made. Cost O(dim m k).
void rotateBasis(Eigen::MatrixXd& W, int m, const Eigen::MatrixXd& S) {
  const long n = W.rows();
  const int k = static_cast<int>(S.cols());
#pragma omp parallel
  {
    Eigen::MatrixXd slice;
#pragma omp for schedule(static)
    for (long r = 0; r < n; r += kSliceRows) {
      const long rows = std::min(kSliceRows, n - r);
      slice.setZero(rows, k);
      addCombination(W.block(r, 0, rows, m), S, slice);
      W.block(r, 0, rows, k) = slice;
    }
  }
}

// For the Ritz pairs (theta_j, x_j = W(:, j)), j < nb, with H x_j = HW(:, j):
// writes the corrections t_j = M^-1 (r_j - e x_j), M = diag(max(d - theta_j,
// delta)), r_j = H x_j - theta_j x_j, e = (x_j . M^-1 r_j) / (x_j . M^-1 x_j)
// (Olsen's form: where M is close to H - theta_j, M^-1 r_j alone would fall
// back onto x_j and the search would stall) into columns m .. m + nb - 1 of W,
// and returns the residual norms |r_j|. Cost O(dim nb), two passes.
Eigen::VectorXd residuals(Eigen::MatrixXd& W, const Eigen::MatrixXd& HW, int m, const Eigen::VectorXd& theta,
                          const Eigen::VectorXd& d, double delta) {
  const long n = W.rows();
  const int nb = static_cast<int>(theta.size());
  Eigen::VectorXd norms(nb);
  for (int j = 0; j < nb; ++j) {
    double s = 0.0, xr = 0.0, xx = 0.0;
    const double t = theta(j);
    const double* x = W.col(j).data();
    const double* hx = HW.col(j).data();
    double* c = W.col(m + j).data();
#pragma omp parallel for reduction(+ : s, xr, xx) schedule(static)
    for (long i = 0; i < n; ++i) {
      const double res = hx[i] - t * x[i];
      const double inv = 1.0 / std::max(d(i) - t, delta);
      s += res * res;
      xr += x[i] * inv * res;
      xx += x[i] * inv * x[i];
      c[i] = inv * res;
    }
    const double e = xx > 0.0 ? xr / xx : 0.0;
#pragma omp parallel for schedule(static)
    for (long i = 0; i < n; ++i) c[i] -= e * x[i] / std::max(d(i) - t, delta);
    norms(j) = std::sqrt(s);
  }
  return norms;
}

// A number uniform in [-0.5, 0.5) that depends only on the seed and the
// position i (the mixing function of splitmix64), so that threads may fill a
// vector in any order and give the same vector.
double hashedUniform(std::uint64_t seed, std::uint64_t i) {
  std::uint64_t z = seed * 0xD1B54A32D192ED03ull + (i + 1) * 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  return static_cast<double>(z >> 11) * 0x1.0p-53 - 0.5;
}

// The first nev columns of W: unit vectors at the diagonal entries ranked
// `found` + 1 to `found` + nev from the lowest (the lowest `found` ones
// stand, roughly, for the pairs already found), each plus a random vector of
// norm 0.1. Cost O(n (found + nev)).
void startBlock(Eigen::MatrixXd& W, const Eigen::VectorXd& d, int nev, long found, unsigned seed) {
  const long n = W.rows();
  const long wanted = std::min<long>(n, found + nev);
  std::vector<long> lowest;
  for (long i = 0; i < n; ++i) {
    if (static_cast<long>(lowest.size()) == wanted && d(i) >= d(lowest.back())) continue;
    if (static_cast<long>(lowest.size()) == wanted) lowest.pop_back();
    lowest.insert(std::upper_bound(lowest.begin(), lowest.end(), i, [&](long a, long b) { return d(a) < d(b); }), i);
  }
  const double amplitude = 0.1 / std::sqrt(n / 12.0);
  for (int c = 0; c < nev; ++c) {
    double* w = W.col(c).data();
    const std::uint64_t first = static_cast<std::uint64_t>(c) * static_cast<std::uint64_t>(n);
#pragma omp parallel for schedule(static)
    for (long i = 0; i < n; ++i) w[i] = amplitude * hashedUniform(seed, first + static_cast<std::uint64_t>(i));
    W(lowest[wanted - nev + c], c) += 1.0;
  }
}

// Coefficients (m x k, orthonormal columns) of the basis kept for the next step:
// the nb lowest Ritz vectors S(:, 0:nb) and the part of the previous step's Ritz
// vectors (the first `previous` basis vectors) outside their span, which is
// the direction the search moved in and gives the method the pace of conjugate
// gradients; up to `keep` columns, next Ritz vectors filling in when the
// previous ones add too few. Cost O(m^2 keep).
Eigen::MatrixXd restartBasis(const Eigen::MatrixXd& S, int nb, int previous, int keep) {
  const int m = static_cast<int>(S.rows());
  keep = std::min(keep, m);
  Eigen::MatrixXd K(m, keep);
  K.leftCols(nb) = S.leftCols(nb);
  int k = nb;
  auto add = [&](Eigen::VectorXd v) {
    const double normBefore = v.norm();
    for (int pass = 0; pass < 2; ++pass) v -= K.leftCols(k) * (K.leftCols(k).transpose() * v);
    if (v.norm() > 1e-8 * normBefore && k < keep) K.col(k++) = v.normalized();
  };
  for (int j = 0; j < previous; ++j) add(Eigen::VectorXd::Unit(m, j));
  for (int j = nb; j < m && k < keep; ++j) add(S.col(j));
  return K.leftCols(k);
}

// Number of leading Ritz values inside the window, and the window's top.
int ritzInWindow(const Eigen::VectorXd& theta, int nb, const DavidsonWindow& f, double& top) {
  top = std::max(std::min(f.e0, theta(0)) + f.dene, f.highest) + f.tolDeg;
  int p = 0;
  while (p < nb && (theta(p) <= top || (p > 0 && theta(p) - theta(p - 1) <= f.tolDeg))) {
    top = std::max(top, theta(p) + f.tolDeg);
    ++p;
  }
  return p;
}

// The corrections that become new directions, moved to the front of columns
// m ..: those of the unconverged window pairs (the first p), and of the pairs
// above the window until the first of them is known to lie above it. Returns
// how many. O(dim) per column moved.
int gatherCorrections(Eigen::MatrixXd& W, int m, const Eigen::VectorXd& norms, int p, bool aboveSeen, double tol) {
  const int nb = static_cast<int>(norms.size());
  int newCount = 0;
  for (int j = 0; j < nb; ++j)
    if (norms(j) > tol && (j < p || !aboveSeen)) {
      if (newCount != j) W.col(m + newCount) = W.col(m + j);
      ++newCount;
    }
  return newCount;
}

}  // namespace

DavidsonPairs blockDavidson(MatriceSparsa& H, const Eigen::VectorXd& diagonal, double spectralWidth,
                            const Eigen::MatrixXd& V, int nev, double tol, const DavidsonWindow& window,
                            unsigned seed) {
  const long n = H.rows();
  if (nev < 1 || 2L * nev > n - V.cols()) throw std::invalid_argument("blockDavidson: nev out of range");
  const int mMax = static_cast<int>(std::min<long>(3L * nev, n - V.cols()));
  const int keep = std::min(2 * nev, mMax - nev);
  const double delta = std::max(1e-3 * spectralWidth, 1e-300);
  long products = 0;

  Eigen::MatrixXd W = tallMatrix(n, mMax), HW = tallMatrix(n, mMax), G(mMax, mMax);
  startBlock(W, diagonal, nev, V.cols(), seed);
  int m = orthonormalise(W, 0, nev, V);
  if (m == 0) throw std::runtime_error("blockDavidson: the start block lies in the span of the found pairs");
  applyToColumns(H, W, HW, 0, m);
  products += m;
  G.topLeftCorner(m, m) = transposedProducts(W.leftCols(m), HW.leftCols(m));
  int previous = 0;  // the last step's Ritz vectors are the first columns of W

  for (int step = 0; step < kMaxSteps; ++step) {
    const Eigen::MatrixXd g = 0.5 * (G.topLeftCorner(m, m) + G.topLeftCorner(m, m).transpose());
    const Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> es(g);
    const Eigen::VectorXd theta = es.eigenvalues();
    const int nb = std::min(nev, m);
    // The basis becomes the nb Ritz vectors followed by the search direction.
    const Eigen::MatrixXd K = restartBasis(es.eigenvectors(), nb, previous, keep);
    const int k = static_cast<int>(K.cols());
    rotateBasis(W, m, K);
    rotateBasis(HW, m, K);
    G.topLeftCorner(k, k) = K.transpose() * g * K;
    m = k;
    previous = nb;

    const Eigen::VectorXd norms = residuals(W, HW, m, theta.head(nb), diagonal, delta);
    double top = 0.0;
    const int p = ritzInWindow(theta, nb, window, top);
    const bool windowConverged = (norms.head(p).array() <= tol).all();
    // The first pair above the window is known to lie above it when its value
    // minus twice its residual (an eigenvalue lies within one residual of it)
    // is above the window's top. With no pair in the window yet, the lowest
    // pair must have converged: until then the space may not yet hold the
    // lowest eigenvectors at all.
    const bool aboveSeen = p < nb && (p > 0 ? theta(p) - 2.0 * norms(p) > top : norms(0) <= tol && theta(0) > top);
    const bool blockFull = p == nev && windowConverged;
    if (windowConverged && (aboveSeen || blockFull)) {
      W.conservativeResize(Eigen::NoChange, p);  // the first p columns stay where they are
      return {theta.head(p), std::move(W), aboveSeen, products};
    }

    int newCount = gatherCorrections(W, m, norms, p, aboveSeen, tol);
    newCount = orthonormalise(W, m, newCount, V);
    if (newCount == 0) throw std::runtime_error("blockDavidson: no new search direction before convergence");
    applyToColumns(H, W, HW, m, newCount);
    products += newCount;
    G.block(0, m, m + newCount, newCount) = transposedProducts(W.leftCols(m + newCount), HW.middleCols(m, newCount));
    G.block(m, 0, newCount, m) = G.block(0, m, m, newCount).transpose();
    m += newCount;
  }
  throw std::runtime_error("blockDavidson: no convergence in 2000 steps");
}
