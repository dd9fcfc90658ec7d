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

extern "C" {
void dsytrd_(const char* uplo, const int* n, double* a, const int* lda, double* d, double* e, double* tau,
             double* work, const int* lwork, int* info);
void dsterf_(const int* n, double* d, double* e, int* info);
void dstevr_(const char* jobz, const char* range, const int* n, double* d, double* e, const double* vl,
             const double* vu, const int* il, const int* iu, const double* abstol, int* m, double* w, double* z,
             const int* ldz, int* isuppz, double* work, const int* lwork, int* iwork, const int* liwork, int* info);
void dormtr_(const char* side, const char* uplo, const char* trans, const int* m, const int* n, const double* a,
             const int* lda, const double* tau, double* c, const int* ldc, double* work, const int* lwork, int* info);
}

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

// Dense path: reduce to tridiagonal form once, find all eigenvalues of the
// tridiagonal matrix (O(n^2)), then eigenvectors of the window only and their
// back-transformation. Cost O(n^3) for the reduction, memory n^2 doubles.
EigenPairs denseEigenpairs(const Sparsa3A& H, double dene) {
  const int n = static_cast<int>(H.rows());
  Eigen::MatrixXd a = Eigen::MatrixXd::Zero(n, n);
  const long* rp = H.rowPtr();
  const int* ci = H.colIdx();
  const double* va = H.values();
  for (int i = 0; i < n; ++i)
    for (long p = rp[i]; p < rp[i + 1]; ++p) a(i, ci[p]) += H.scale() * va[p];
  a = 0.5 * (a + a.transpose()).eval();
  a.diagonal().array() += H.shift();

  std::vector<double> d(n), e(std::max(n, 1)), tau(std::max(n, 1));
  int info = 0, lwork = -1;
  double query = 0.0;
  dsytrd_("L", &n, a.data(), &n, d.data(), e.data(), tau.data(), &query, &lwork, &info);
  lwork = static_cast<int>(query);
  std::vector<double> work(std::max(lwork, 1));
  dsytrd_("L", &n, a.data(), &n, d.data(), e.data(), tau.data(), work.data(), &lwork, &info);
  checkLapack(info, "dsytrd");

  std::vector<double> allValues = d, eScratch = e;
  dsterf_(&n, allValues.data(), eScratch.data(), &info);
  checkLapack(info, "dsterf");
  const double scale = std::max(std::fabs(allValues.front()), std::fabs(allValues.back()));
  int m = countInWindow(allValues.data(), n, dene, degeneracyTolerance(scale));

  EigenPairs out;
  out.values.resize(n);
  out.vectors.resize(n, m);
  std::vector<int> isuppz(2 * std::max(m, 1));
  const int il = 1, iu = m;
  const double vl = 0.0, vu = 0.0, abstol = 0.0;
  int found = 0, liwork = -1, iquery = 0;
  lwork = -1;
  dstevr_("V", "I", &n, d.data(), e.data(), &vl, &vu, &il, &iu, &abstol, &found, out.values.data(),
          out.vectors.data(), &n, isuppz.data(), &query, &lwork, &iquery, &liwork, &info);
  lwork = static_cast<int>(query);
  liwork = iquery;
  work.assign(std::max(lwork, 1), 0.0);
  std::vector<int> iwork(std::max(liwork, 1));
  dstevr_("V", "I", &n, d.data(), e.data(), &vl, &vu, &il, &iu, &abstol, &found, out.values.data(),
          out.vectors.data(), &n, isuppz.data(), work.data(), &lwork, iwork.data(), &liwork, &info);
  checkLapack(info, "dstevr");
  if (found != m) throw std::runtime_error("Risolutore: dstevr returned fewer eigenpairs than asked");
  out.values.conservativeResize(m);

  lwork = -1;
  dormtr_("L", "L", "N", &n, &m, a.data(), &n, tau.data(), out.vectors.data(), &n, &query, &lwork, &info);
  lwork = static_cast<int>(query);
  work.assign(std::max(lwork, 1), 0.0);
  dormtr_("L", "L", "N", &n, &m, a.data(), &n, tau.data(), out.vectors.data(), &n, work.data(), &lwork, &info);
  checkLapack(info, "dormtr");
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

// Sparse path: block Davidson runs on the complement of the pairs found so far,
// each adding the window pairs it finds, until a run sees a pair above the
// window (a random start block overlaps all copies of a level that fits in the
// block); a run whose whole block lies in the window is followed by one with a
// block twice as large. Then one Rayleigh-Ritz step on all found pairs.
EigenPairs sparseEigenpairs(Sparsa3A& H, double dene, long& products) {
  const long n = H.rows();
  const double scale = std::max({std::fabs(H.goherschMax()), std::fabs(H.goherschMin()), 1.0});
  const double residualTol = 1e-9 * scale;
  const Eigen::VectorXd d = diagonal(H);
  DavidsonWindow window{std::numeric_limits<double>::infinity(), dene,
                            -std::numeric_limits<double>::infinity(), degeneracyTolerance(scale)};
  Eigen::MatrixXd V(n, 0);
  // A block needs room for twice its size in the complement of the found pairs.
  int nev = static_cast<int>(std::min<long>(kFirstBlock, n / 2));
  for (unsigned seed = 1; nev > 0; ++seed) {
    const DavidsonPairs run = blockDavidson(H, d, V, nev, residualTol, window, seed, products);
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
    if (run.complete) break;
    nev = static_cast<int>(std::min<long>(2L * nev, (n - V.cols()) / 2));
    if (nev == 0 || nev > kMaxBlock)
      throw InputError("energy window DENE = " + std::to_string(dene) + " holds more than " +
                       std::to_string(V.cols()) + " states of the ground Hamiltonian (" + std::to_string(n) +
                       " states); the sparse ground solve takes smaller windows");
  }

  const Eigen::Index k = V.cols();
  Eigen::MatrixXd HV = tallMatrix(n, k);
  applyToColumns(H, V, HV, 0, static_cast<int>(k));
  products += k;
  Eigen::MatrixXd projected = transposedProducts(V, HV);
  projected = 0.5 * (projected + projected.transpose()).eval();
  Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> es(projected);
  return {es.eigenvalues(), combine(V, es.eigenvectors())};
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
