// Ground-state eigensolver: dense LAPACK for small Hamiltonians, block Davidson
// with deflation for large ones.
#include "krylov/Risolutore.h"

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "krylov/tall_blocks.h"
#include "krylov/block_davidson.h"
#include "io/input_error.h"
#include "linalg/lapack.h"

namespace {

struct EigenPairs {
  Eigen::VectorXd values;   // ascending
  Eigen::MatrixXd vectors;  // one column per value
};

void checkLapack(int info, const char* routine) {
  if (info != 0) throw std::runtime_error(std::string("Risolutore: LAPACK ") + routine + " failed, info " + std::to_string(info));
}

// Two levels closer than this count as one level.
double degeneracyTolerance(double scale) { return 1e-8 * std::max(1.0, scale); }

// Number of leading values (ascending) inside the window E0 + DENE (a level lying
// on the edge counts as inside), extended over any level that the window cuts.
int countInWindow(const double* ev, int n, double dene, double tolDeg) {
  const double top = ev[0] + dene + tolDeg;
  int m = 0;
  while (m < n && (ev[m] <= top || ev[m] - ev[m - 1] <= tolDeg)) ++m;
  return m;
}

// The dense symmetric matrix of a * M + b * I (M symmetrised). O(n^2) memory.
Eigen::MatrixXd denseMatrix(const Sparsa3A& H) {
  const int n = static_cast<int>(H.rows());
  Eigen::MatrixXd a = Eigen::MatrixXd::Zero(n, n);
  const long* rp = H.rowPtr();
  const int* ci = H.colIdx();
  const double* va = H.values();
  for (int i = 0; i < n; ++i)
    for (long p = rp[i]; p < rp[i + 1]; ++p) a(i, ci[p]) += H.scale() * va[p];
  a = 0.5 * (a + a.transpose()).eval();
  a.diagonal().array() += H.shift();
  return a;
}

// The tridiagonal form T = Q^T a Q of a symmetric matrix: its diagonal d and
// couplings e, and Q's reflectors left in a and tau (dsytrd). O(n^3).
void tridiagonalise(Eigen::MatrixXd& a, std::vector<double>& d, std::vector<double>& e, std::vector<double>& tau) {
  const int n = static_cast<int>(a.rows());
  d.assign(n, 0.0);
  e.assign(std::max(n, 1), 0.0);
  tau.assign(std::max(n, 1), 0.0);
  int info = 0, lwork = -1;
  double query = 0.0;
  dsytrd_("L", &n, a.data(), &n, d.data(), e.data(), tau.data(), &query, &lwork, &info);
  lwork = static_cast<int>(query);
  std::vector<double> work(std::max(lwork, 1));
  dsytrd_("L", &n, a.data(), &n, d.data(), e.data(), tau.data(), work.data(), &lwork, &info);
  checkLapack(info, "dsytrd");
}

// The m lowest eigenpairs of the tridiagonal matrix (d, e) (dstevr); d and e
// are overwritten. O(n m).
EigenPairs lowestTridiagonalPairs(std::vector<double>& d, std::vector<double>& e, int m) {
  const int n = static_cast<int>(d.size());
  EigenPairs out;
  out.values.resize(n);
  out.vectors.resize(n, m);
  std::vector<int> isuppz(2 * std::max(m, 1));
  const int il = 1, iu = m;
  const double vl = 0.0, vu = 0.0, abstol = 0.0;
  int found = 0, liwork = -1, iquery = 0, info = 0, lwork = -1;
  double query = 0.0;
  dstevr_("V", "I", &n, d.data(), e.data(), &vl, &vu, &il, &iu, &abstol, &found, out.values.data(),
          out.vectors.data(), &n, isuppz.data(), &query, &lwork, &iquery, &liwork, &info);
  lwork = static_cast<int>(query);
  liwork = iquery;
  std::vector<double> work(std::max(lwork, 1), 0.0);
  std::vector<int> iwork(std::max(liwork, 1));
  dstevr_("V", "I", &n, d.data(), e.data(), &vl, &vu, &il, &iu, &abstol, &found, out.values.data(),
          out.vectors.data(), &n, isuppz.data(), work.data(), &lwork, iwork.data(), &liwork, &info);
  checkLapack(info, "dstevr");
  if (found != m) throw std::runtime_error("Risolutore: dstevr returned fewer eigenpairs than asked");
  out.values.conservativeResize(m);
  return out;
}

// vectors = Q vectors, Q the orthogonal matrix of the reduction kept in a and
// tau (dormtr). O(n^2 m).
void backTransform(Eigen::MatrixXd& a, std::vector<double>& tau, Eigen::MatrixXd& vectors) {
  const int n = static_cast<int>(a.rows()), m = static_cast<int>(vectors.cols());
  int info = 0, lwork = -1;
  double query = 0.0;
  dormtr_("L", "L", "N", &n, &m, a.data(), &n, tau.data(), vectors.data(), &n, &query, &lwork, &info);
  lwork = static_cast<int>(query);
  std::vector<double> work(std::max(lwork, 1), 0.0);
  dormtr_("L", "L", "N", &n, &m, a.data(), &n, tau.data(), vectors.data(), &n, work.data(), &lwork, &info);
  checkLapack(info, "dormtr");
}

// Dense path: reduce to tridiagonal form once, find all eigenvalues of the
// tridiagonal matrix (O(n^2)), then eigenvectors of the window only and their
// back-transformation. Cost O(n^3) for the reduction, memory n^2 doubles.
EigenPairs denseEigenpairs(const Sparsa3A& H, double dene) {
  Eigen::MatrixXd a = denseMatrix(H);
  const int n = static_cast<int>(a.rows());
  std::vector<double> d, e, tau;
  tridiagonalise(a, d, e, tau);

  std::vector<double> allValues = d, eScratch = e;
  int info = 0;
  dsterf_(&n, allValues.data(), eScratch.data(), &info);
  checkLapack(info, "dsterf");
  const double scale = std::max(std::fabs(allValues.front()), std::fabs(allValues.back()));
  const int m = countInWindow(allValues.data(), n, dene, degeneracyTolerance(scale));

  EigenPairs out = lowestTridiagonalPairs(d, e, m);
  backTransform(a, tau, out.vectors);
  return out;
}

// The diagonal of a * M + b * I. Cost O(nnz).
Eigen::VectorXd diagonal(const Sparsa3A& H) {
  const long n = H.rows();
  const long* rp = H.rowPtr();
  const int* ci = H.colIdx();
  const double* va = H.values();
  Eigen::VectorXd d(n);
#pragma omp parallel for schedule(static)
  for (long i = 0; i < n; ++i) {
    double s = 0.0;
    for (long p = rp[i]; p < rp[i + 1]; ++p)
      if (ci[p] == i) s += va[p];
    d(i) = H.scale() * s + H.shift();
  }
  return d;
}

// Size of the first block: enough for the usual degenerate ground levels of an
// ion in a crystal field, doubled whenever a run finds nothing but window states.
constexpr int kFirstBlock = 4;

// Largest block: a window that needs more (over 500 states, far more than any
// thermal population) is refused rather than served by ever larger dense steps.
constexpr int kMaxBlock = 256;

// Appends the pairs of a run to the found ones: each vector orthonormalised
// against those before it (twice, for full accuracy), the window's lowest and
// highest energies updated. O(dim (k + taken) taken).
void appendPairs(const DavidsonPairs& run, Eigen::MatrixXd& V, DavidsonWindow& window) {
  const long n = V.rows();
  const Eigen::Index k = V.cols(), taken = run.values.size();
  Eigen::MatrixXd grown = tallMatrix(n, k + taken);
  grown.leftCols(k) = V;
  V.swap(grown);
  for (Eigen::Index i = 0; i < taken; ++i) {
    Eigen::VectorXd v = run.vectors.col(i);
    for (int pass = 0; pass < 2; ++pass) v -= V.leftCols(k + i) * (V.leftCols(k + i).transpose() * v);
    V.col(k + i) = v.normalized();
    window.e0 = std::min(window.e0, run.values(i));
    window.highest = std::max(window.highest, run.values(i));
  }
}

// One Rayleigh-Ritz step of H on the span of V's orthonormal columns. Makes
// V.cols() products, added to `products`.
EigenPairs rayleighRitz(MatriceSparsa& H, const Eigen::MatrixXd& V, long& products) {
  const Eigen::Index k = V.cols();
  Eigen::MatrixXd HV = tallMatrix(V.rows(), k);
  applyToColumns(H, V, HV, 0, static_cast<int>(k));
  products += k;
  Eigen::MatrixXd projected = transposedProducts(V, HV);
  projected = 0.5 * (projected + projected.transpose()).eval();
  Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> es(projected);
  return {es.eigenvalues(), combine(V, es.eigenvectors())};
}

// Sparse path: block Davidson runs on the complement of the pairs found so far,
// each adding the window pairs it finds, until a run sees a pair above the
// window (a random start block overlaps all copies of a level that fits in the
// block); a run whose whole block lies in the window is followed by one with a
// block twice as large. Then one Rayleigh-Ritz step on all found pairs.
EigenPairs sparseEigenpairs(Sparsa3A& H, double dene, long& products) {
  const long n = H.rows();
  const double scale = std::max({std::fabs(H.goherschMax()), std::fabs(H.goherschMin()), 1.0});
  const double spectralWidth = H.goherschMax() - H.goherschMin();
  const double residualTol = 1e-9 * scale;
  const Eigen::VectorXd d = diagonal(H);
  DavidsonWindow window{std::numeric_limits<double>::infinity(), dene,
                            -std::numeric_limits<double>::infinity(), degeneracyTolerance(scale)};
  Eigen::MatrixXd V(n, 0);
  // A block needs room for twice its size in the complement of the found pairs.
  int nev = static_cast<int>(std::min<long>(kFirstBlock, n / 2));
  for (unsigned seed = 1; nev > 0; ++seed) {
    const DavidsonPairs run = blockDavidson(H, d, spectralWidth, V, nev, residualTol, window, seed);
    products += run.products;
    appendPairs(run, V, window);
    if (run.complete) break;
    nev = static_cast<int>(std::min<long>(2L * nev, (n - V.cols()) / 2));
    if (nev == 0 || nev > kMaxBlock)
      throw InputError("energy window DENE = " + std::to_string(dene) + " holds more than " +
                       std::to_string(V.cols()) + " states of the ground Hamiltonian (" + std::to_string(n) +
                       " states); the sparse ground solve takes smaller windows");
  }
  return rayleighRitz(H, V, products);
}

}  // namespace

void Risolutore::inizializza(const Sparsa3A& H) { matricione.inizializza(H); }

void Risolutore::diagonalizzaH(double DENE, uMatrix<double>& eVect, uMatrix<double>& eVal) {
  if (!std::isfinite(DENE) || DENE < 0.0)
    throw InputError("energy window DENE must be a finite number >= 0, got " + std::to_string(DENE));
  if (matricione.rows() != matricione.cols())
    throw InputError("ground Hamiltonian is " + std::to_string(matricione.rows()) + " x " +
                     std::to_string(matricione.cols()) + ", not square");
  products_ = 0;
  const long n = matricione.rows();
  EigenPairs ap;
  if (n > 0) ap = n <= kDenseLimit ? denseEigenpairs(matricione, DENE) : sparseEigenpairs(matricione, DENE, products_);

  const int m = static_cast<int>(ap.values.size());
  eVal.resize(m, 1);
  eVect.resize(static_cast<int>(n), m);
  std::copy(ap.values.data(), ap.values.data() + m, eVal.address());
  std::copy(ap.vectors.data(), ap.vectors.data() + n * m, eVect.address());
}
