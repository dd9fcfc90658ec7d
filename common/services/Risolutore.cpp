// Ground-state eigensolver: dense LAPACK for small Hamiltonians, restarted
// Lanczos with deflation for large ones.
#include "Risolutore.h"

#include <Eigen/Dense>
#include <Spectra/SymEigsSolver.h>
#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "InputError.h"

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

struct Autocoppie {
  Eigen::VectorXd valori;   // ascending
  Eigen::MatrixXd vettori;  // one column per value
};

void controllaLapack(int info, const char* routine) {
  if (info != 0) throw std::runtime_error(std::string("Risolutore: LAPACK ") + routine + " failed, info " + std::to_string(info));
}

// Two levels closer than this count as one level.
double tolleranzaDegenerazione(double scala) { return 1e-8 * std::max(1.0, scala); }

// Number of leading values (ascending) inside the window E0 + DENE (a level lying
// on the edge counts as inside), extended over any level that the window cuts.
int quantiNellaFinestra(const double* ev, int n, double dene, double tolDeg) {
  const double cima = ev[0] + dene + tolDeg;
  int m = 0;
  while (m < n && (ev[m] <= cima || ev[m] - ev[m - 1] <= tolDeg)) ++m;
  return m;
}

// Dense path: reduce to tridiagonal form once, find all eigenvalues of the
// tridiagonal matrix (O(n^2)), then eigenvectors of the window only and their
// back-transformation. Cost O(n^3) for the reduction, memory n^2 doubles.
Autocoppie autocoppieDense(const Sparsa3A& H, double dene) {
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
  controllaLapack(info, "dsytrd");

  std::vector<double> tutti = d, et = e;
  dsterf_(&n, tutti.data(), et.data(), &info);
  controllaLapack(info, "dsterf");
  const double scala = std::max(std::fabs(tutti.front()), std::fabs(tutti.back()));
  int m = quantiNellaFinestra(tutti.data(), n, dene, tolleranzaDegenerazione(scala));

  Autocoppie out;
  out.valori.resize(n);
  out.vettori.resize(n, m);
  std::vector<int> isuppz(2 * std::max(m, 1));
  const int il = 1, iu = m;
  const double vl = 0.0, vu = 0.0, abstol = 0.0;
  int trovati = 0, liwork = -1, iquery = 0;
  lwork = -1;
  dstevr_("V", "I", &n, d.data(), e.data(), &vl, &vu, &il, &iu, &abstol, &trovati, out.valori.data(),
          out.vettori.data(), &n, isuppz.data(), &query, &lwork, &iquery, &liwork, &info);
  lwork = static_cast<int>(query);
  liwork = iquery;
  work.assign(std::max(lwork, 1), 0.0);
  std::vector<int> iwork(std::max(liwork, 1));
  dstevr_("V", "I", &n, d.data(), e.data(), &vl, &vu, &il, &iu, &abstol, &trovati, out.valori.data(),
          out.vettori.data(), &n, isuppz.data(), work.data(), &lwork, iwork.data(), &liwork, &info);
  controllaLapack(info, "dstevr");
  if (trovati != m) throw std::runtime_error("Risolutore: dstevr returned fewer eigenpairs than asked");
  out.valori.conservativeResize(m);

  lwork = -1;
  dormtr_("L", "L", "N", &n, &m, a.data(), &n, tau.data(), out.vettori.data(), &n, &query, &lwork, &info);
  lwork = static_cast<int>(query);
  work.assign(std::max(lwork, 1), 0.0);
  dormtr_("L", "L", "N", &n, &m, a.data(), &n, tau.data(), out.vettori.data(), &n, work.data(), &lwork, &info);
  controllaLapack(info, "dormtr");
  return out;
}

// The Hamiltonian with the found pairs V moved up to `sigma`:
// y = P H P x + sigma V V^T x, P = 1 - V V^T. Its lowest eigenpairs are the
// lowest ones of H not yet in V. Cost one product plus O(dim k).
class OperatoreDeflato {
public:
  using Scalar = double;

  OperatoreDeflato(Sparsa3A& H, const Eigen::MatrixXd& V, double sigma, long& prodotti)
      : H_(H), V_(V), sigma_(sigma), prodotti_(prodotti), x_(H.rows()) {}

  Eigen::Index rows() const { return H_.rows(); }
  Eigen::Index cols() const { return H_.rows(); }

  void perform_op(const double* in, double* out) const {
    const long n = H_.rows();
    Eigen::Map<const Eigen::VectorXd> x(in, n);
    Eigen::Map<Eigen::VectorXd> y(out, n);
    if (V_.cols() == 0) {
      H_.Moltiplica(out, in);
    } else {
      const Eigen::VectorXd c = V_.transpose() * x;
      x_.noalias() = x - V_ * c;
      H_.Moltiplica(out, x_.data());
      const Eigen::VectorXd dc = V_.transpose() * y;
      y.noalias() -= V_ * (dc - sigma_ * c);
    }
    ++prodotti_;
  }

private:
  Sparsa3A& H_;
  const Eigen::MatrixXd& V_;
  double sigma_;
  long& prodotti_;
  mutable Eigen::VectorXd x_;
};

// Relative residual at which a Lanczos run stops: residuals about 1e-9 |E|, so
// eigenvalue errors far below the degeneracy tolerance.
constexpr double kTolleranza = 1e-9;

// The nev lowest eigenpairs of the deflated operator, ascending. The Krylov
// basis holds nev + 14 vectors (at least 2 nev + 1), doubled if a run fails.
// The start vector is random with a seed of its own per run and orthogonal to V:
// a start vector repeated from run to run would carry no component along the
// copies of a degenerate level that the previous runs missed.
Autocoppie piuBassiDeflati(OperatoreDeflato& op, const Eigen::MatrixXd& V, int nev, unsigned seme) {
  const Eigen::Index n = op.rows();
  std::mt19937_64 gen(seme);
  std::uniform_real_distribution<double> u(-0.5, 0.5);
  Eigen::VectorXd inizio(n);
  for (Eigen::Index i = 0; i < n; ++i) inizio(i) = u(gen);
  inizio -= V * (V.transpose() * inizio);
  for (int ncv = std::min<Eigen::Index>(n, std::max(2 * nev + 1, nev + 14));; ncv = std::min<Eigen::Index>(n, 2 * ncv)) {
    Spectra::SymEigsSolver<OperatoreDeflato> eigs(op, nev, ncv);
    eigs.init(inizio.data());
    eigs.compute(Spectra::SortRule::SmallestAlge, 2000, kTolleranza, Spectra::SortRule::SmallestAlge);
    if (eigs.info() == Spectra::CompInfo::Successful) return {eigs.eigenvalues(), eigs.eigenvectors()};
    if (ncv == n) throw std::runtime_error("Risolutore: the sparse eigensolver did not converge");
  }
}

// Sparse path: repeated deflated runs, each adding the pairs it finds inside the
// window, until a run finds none; then one Rayleigh-Ritz step on all found pairs.
Autocoppie autocoppieSparse(Sparsa3A& H, double dene, long& prodotti) {
  const long n = H.rows();
  H.gohersch();
  const double sigma = H.goherschMax() + 1.0;
  const double tolDeg = tolleranzaDegenerazione(std::max(std::fabs(H.goherschMax()), std::fabs(H.goherschMin())));
  Eigen::MatrixXd V(n, 0);
  std::vector<double> trovati;
  double e0 = std::numeric_limits<double>::infinity();
  int nev = 1;
  for (unsigned seme = 1;; ++seme) {
    OperatoreDeflato op(H, V, sigma, prodotti);
    const Autocoppie run = piuBassiDeflati(op, V, nev, seme);
    e0 = std::min(e0, run.valori(0));
    const double cima = e0 + dene + tolDeg;
    int presi = 0;
    for (int i = 0; i < run.valori.size(); ++i) {
      const double limite = trovati.empty() ? cima : std::max(cima, *std::max_element(trovati.begin(), trovati.end()) + tolDeg);
      if (run.valori(i) > limite) break;
      Eigen::VectorXd v = run.vettori.col(i);
      for (int pass = 0; pass < 2; ++pass) v -= V * (V.transpose() * v);
      V.conservativeResize(Eigen::NoChange, V.cols() + 1);
      V.col(V.cols() - 1) = v.normalized();
      trovati.push_back(run.valori(i));
      ++presi;
    }
    if (presi == 0) break;
    if (presi == nev) nev = static_cast<int>(std::min<long>(2L * nev, n / 2));
  }

  const Eigen::Index k = V.cols();
  Eigen::MatrixXd HV(n, k);
  for (Eigen::Index j = 0; j < k; ++j) {
    H.Moltiplica(HV.col(j).data(), V.col(j).data());
    ++prodotti;
  }
  Eigen::MatrixXd piccola = V.transpose() * HV;
  piccola = 0.5 * (piccola + piccola.transpose()).eval();
  Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> es(piccola);
  return {es.eigenvalues(), V * es.eigenvectors()};
}

}  // namespace

void Risolutore::inizializza(const Sparsa3A& H) { matricione.inizializza(H); }

void Risolutore::diagonalizzaH(double DENE, uMatrix<double>& eVect, uMatrix<double>& eVal) {
  if (!std::isfinite(DENE) || DENE < 0.0)
    throw InputError("energy window DENE must be a finite number >= 0, got " + std::to_string(DENE));
  if (matricione.rows() != matricione.cols())
    throw InputError("ground Hamiltonian is " + std::to_string(matricione.rows()) + " x " +
                     std::to_string(matricione.cols()) + ", not square");
  prodotti_ = 0;
  const long n = matricione.rows();
  Autocoppie ap;
  if (n > 0) ap = n <= kLimiteDenso ? autocoppieDense(matricione, DENE) : autocoppieSparse(matricione, DENE, prodotti_);

  const int m = static_cast<int>(ap.valori.size());
  eVal.resize(m, 1);
  eVect.resize(static_cast<int>(n), m);
  std::copy(ap.valori.data(), ap.valori.data() + m, eVal.address());
  std::copy(ap.vettori.data(), ap.vettori.data() + n * m, eVect.address());
}
