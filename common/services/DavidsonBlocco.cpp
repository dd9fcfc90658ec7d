// Block Davidson with a diagonal preconditioner for the lowest eigenpairs.
#include "DavidsonBlocco.h"

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <stdexcept>
#include <vector>

namespace {

constexpr int kPassiMassimi = 2000;
constexpr long kFetta = 1024;  // rows per slice in the row-sliced passes

// A^T B for tall A (n x a) and B (n x b), summed over slices of rows on all
// threads. Cost O(n a b), one pass over A and B.
Eigen::MatrixXd trasposto(const Eigen::Ref<const Eigen::MatrixXd>& A, const Eigen::Ref<const Eigen::MatrixXd>& B) {
  const long n = A.rows();
  Eigen::MatrixXd C = Eigen::MatrixXd::Zero(A.cols(), B.cols());
#pragma omp parallel
  {
    Eigen::MatrixXd parte = Eigen::MatrixXd::Zero(A.cols(), B.cols());
#pragma omp for schedule(static)
    for (long r = 0; r < n; r += kFetta) {
      const long righe = std::min(kFetta, n - r);
      for (Eigen::Index j = 0; j < B.cols(); ++j)
        for (Eigen::Index i = 0; i < A.cols(); ++i)
          parte(i, j) += A.col(i).segment(r, righe).dot(B.col(j).segment(r, righe));
    }
#pragma omp critical
    C += parte;
  }
  return C;
}

// T -= A C for tall T (n x t) and A (n x a), slice by slice on all threads.
void sottrai(Eigen::Ref<Eigen::MatrixXd> T, const Eigen::Ref<const Eigen::MatrixXd>& A, const Eigen::MatrixXd& C) {
  const long n = T.rows();
#pragma omp parallel for schedule(static)
  for (long r = 0; r < n; r += kFetta) {
    const long righe = std::min(kFetta, n - r);
    for (Eigen::Index j = 0; j < T.cols(); ++j)
      for (Eigen::Index i = 0; i < A.cols(); ++i) T.col(j).segment(r, righe) -= C(i, j) * A.col(i).segment(r, righe);
  }
}

// Columns `primo` .. `primo + quante - 1` of W lose their components along V and
// along W's first `primo` columns (block classical Gram-Schmidt, repeated when
// the first pass removed more than half of some column), then are made
// orthonormal among themselves; a column left with less than 1e-10 of its norm
// is dropped and the kept ones move left. Returns how many were kept.
// Cost O(dim (k + primo + quante) quante).
int ortonormalizza(Eigen::MatrixXd& W, int primo, int quante, const Eigen::MatrixXd& V) {
  auto T = W.middleCols(primo, quante);
  const Eigen::VectorXd prima = T.colwise().norm().transpose();
  // After a pass that removed most of a column, the rounding left in it is no
  // longer small against what remains: a second pass cleans it.
  for (int pass = 0; pass < 2; ++pass) {
    if (V.cols() > 0) sottrai(T, V, trasposto(V, T));
    if (primo > 0) sottrai(T, W.leftCols(primo), trasposto(W.leftCols(primo), T));
    if (pass == 0 && (T.colwise().norm().transpose().array() >= 0.5 * prima.array()).all()) break;
  }
  int tenute = 0;
  for (int c = 0; c < quante; ++c) {
    auto t = W.col(primo + c);
    for (int pass = 0; pass < 2; ++pass)
      for (int q = 0; q < tenute; ++q) t -= W.col(primo + q).dot(t) * W.col(primo + q);
    const double norma = t.norm();
    if (!(norma > 1e-10 * prima(c))) continue;
    W.col(primo + tenute) = t / norma;
    ++tenute;
  }
  return tenute;
}

// H applied to columns primo .. primo + quante - 1 of W, into the same columns
// of HW, in one pass over H per group of eight.
void applica(Sparsa3A& H, const Eigen::MatrixXd& W, Eigen::MatrixXd& HW, int primo, int quante, long& prodotti) {
  for (int c0 = 0; c0 < quante; c0 += 8) {
    const int k = std::min(8, quante - c0);
    const double* in[8];
    double* out[8];
    const double uno[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    for (int c = 0; c < k; ++c) {
      in[c] = W.col(primo + c0 + c).data();
      out[c] = HW.col(primo + c0 + c).data();
    }
    H.MoltiplicaBlocco(out, in, uno, k, nullptr);
  }
  prodotti += quante;
}

// fetta = the rows r .. r + righe - 1 of A(:, 0:S.rows()) * S, column by column
// (axpys on contiguous segments: the shapes are too thin for a packed product).
void combina(const Eigen::MatrixXd& A, long r, long righe, const Eigen::MatrixXd& S, Eigen::MatrixXd& fetta) {
  fetta.setZero(righe, S.cols());
  for (Eigen::Index j = 0; j < S.cols(); ++j)
    for (Eigen::Index l = 0; l < S.rows(); ++l) fetta.col(j) += S(l, j) * A.col(l).segment(r, righe);
}

// W's first m columns become W(:, 0:m) * S (S is m x k, k <= m), slice by slice
// of rows, so that no dim x k copy is made. Cost O(dim m k).
void ruota(Eigen::MatrixXd& W, int m, const Eigen::MatrixXd& S) {
  const long n = W.rows();
  const int k = static_cast<int>(S.cols());
#pragma omp parallel
  {
    Eigen::MatrixXd fetta;
#pragma omp for schedule(static)
    for (long r = 0; r < n; r += kFetta) {
      const long righe = std::min(kFetta, n - r);
      combina(W, r, righe, S, fetta);
      W.block(r, 0, righe, k) = fetta;
    }
  }
}

// For the Ritz pairs (theta_j, x_j = W(:, j)), j < nb, with H x_j = HW(:, j):
// writes the corrections t_j = M^-1 (r_j - e x_j), M = diag(max(d - theta_j,
// delta)), r_j = H x_j - theta_j x_j, e = (x_j . M^-1 r_j) / (x_j . M^-1 x_j)
// (Olsen's form: where M is close to H - theta_j, M^-1 r_j alone would fall
// back onto x_j and the search would stall) into columns m .. m + nb - 1 of W,
// and returns the residual norms |r_j|. Cost O(dim nb), two passes.
Eigen::VectorXd residui(Eigen::MatrixXd& W, const Eigen::MatrixXd& HW, int m, const Eigen::VectorXd& theta,
                        const Eigen::VectorXd& d, double delta) {
  const long n = W.rows();
  const int nb = static_cast<int>(theta.size());
  Eigen::VectorXd norme(nb);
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
    norme(j) = std::sqrt(s);
  }
  return norme;
}

// The first nev columns of W: unit vectors at the diagonal entries ranked
// `trovati` + 1 to `trovati` + nev from the lowest (the lowest `trovati` ones
// stand, roughly, for the pairs already found), each plus a random vector of
// norm 0.1. Cost O(n (trovati + nev)).
void bloccoIniziale(Eigen::MatrixXd& W, const Eigen::VectorXd& d, int nev, long trovati, unsigned seme) {
  const long n = W.rows();
  const long quanti = std::min<long>(n, trovati + nev);
  std::vector<long> bassi;
  for (long i = 0; i < n; ++i) {
    if (static_cast<long>(bassi.size()) == quanti && d(i) >= d(bassi.back())) continue;
    if (static_cast<long>(bassi.size()) == quanti) bassi.pop_back();
    bassi.insert(std::upper_bound(bassi.begin(), bassi.end(), i, [&](long a, long b) { return d(a) < d(b); }), i);
  }
  std::mt19937_64 gen(seme);
  std::uniform_real_distribution<double> u(-0.5, 0.5);
  const double ampiezza = 0.1 / std::sqrt(n / 12.0);
  for (int c = 0; c < nev; ++c) {
    for (long i = 0; i < n; ++i) W(i, c) = ampiezza * u(gen);
    W(bassi[quanti - nev + c], c) += 1.0;
  }
}

// Coefficients (m x k, orthonormal columns) of the basis kept for the next step:
// the nb lowest Ritz vectors S(:, 0:nb) and the part of the previous step's Ritz
// vectors (the first `precedenti` basis vectors) outside their span, which is
// the direction the search moved in and gives the method the pace of conjugate
// gradients; up to `tenere` columns, next Ritz vectors filling in when the
// previous ones add too few. Cost O(m^2 tenere).
Eigen::MatrixXd baseRiavvio(const Eigen::MatrixXd& S, int nb, int precedenti, int tenere) {
  const int m = static_cast<int>(S.rows());
  tenere = std::min(tenere, m);
  Eigen::MatrixXd K(m, tenere);
  K.leftCols(nb) = S.leftCols(nb);
  int k = nb;
  auto aggiungi = [&](Eigen::VectorXd v) {
    const double prima = v.norm();
    for (int pass = 0; pass < 2; ++pass) v -= K.leftCols(k) * (K.leftCols(k).transpose() * v);
    if (v.norm() > 1e-8 * prima && k < tenere) K.col(k++) = v.normalized();
  };
  for (int j = 0; j < precedenti; ++j) aggiungi(Eigen::VectorXd::Unit(m, j));
  for (int j = nb; j < m && k < tenere; ++j) aggiungi(S.col(j));
  return K.leftCols(k);
}

// Number of leading Ritz values inside the window, and the window's top.
int nellaFinestra(const Eigen::VectorXd& theta, int nb, const FinestraDavidson& f, double& cima) {
  cima = std::max(std::min(f.e0, theta(0)) + f.dene, f.piuAlto) + f.tolDeg;
  int p = 0;
  while (p < nb && (theta(p) <= cima || (p > 0 && theta(p) - theta(p - 1) <= f.tolDeg))) {
    cima = std::max(cima, theta(p) + f.tolDeg);
    ++p;
  }
  return p;
}

}  // namespace

AutocoppieDavidson davidsonBlocco(Sparsa3A& H, const Eigen::VectorXd& diagonale, const Eigen::MatrixXd& V, int nev,
                                  double tol, const FinestraDavidson& finestra, unsigned seme, long& prodotti) {
  const long n = H.rows();
  if (nev < 1 || 2L * nev > n - V.cols()) throw std::invalid_argument("davidsonBlocco: nev out of range");
  const int mMax = static_cast<int>(std::min<long>(3L * nev, n - V.cols()));
  const int tenere = std::min(2 * nev, mMax - nev);
  H.gohersch();
  const double delta = std::max(1e-3 * (H.goherschMax() - H.goherschMin()), 1e-300);

  Eigen::MatrixXd W(n, mMax), HW(n, mMax), G(mMax, mMax);
  bloccoIniziale(W, diagonale, nev, V.cols(), seme);
  int m = ortonormalizza(W, 0, nev, V);
  if (m == 0) throw std::runtime_error("davidsonBlocco: the start block lies in the span of the found pairs");
  applica(H, W, HW, 0, m, prodotti);
  G.topLeftCorner(m, m) = trasposto(W.leftCols(m), HW.leftCols(m));
  int precedenti = 0;  // the last step's Ritz vectors are the first columns of W

  for (int passo = 0; passo < kPassiMassimi; ++passo) {
    const Eigen::MatrixXd g = 0.5 * (G.topLeftCorner(m, m) + G.topLeftCorner(m, m).transpose());
    const Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> es(g);
    const Eigen::VectorXd theta = es.eigenvalues();
    const int nb = std::min(nev, m);
    // The basis becomes the nb Ritz vectors followed by the search direction.
    const Eigen::MatrixXd K = baseRiavvio(es.eigenvectors(), nb, precedenti, tenere);
    const int k = static_cast<int>(K.cols());
    ruota(W, m, K);
    ruota(HW, m, K);
    G.topLeftCorner(k, k) = K.transpose() * g * K;
    m = k;
    precedenti = nb;

    const Eigen::VectorXd norme = residui(W, HW, m, theta.head(nb), diagonale, delta);
    double cima = 0.0;
    const int p = nellaFinestra(theta, nb, finestra, cima);
    const bool dentroConvergiti = (norme.head(p).array() <= tol).all();
    // The first pair above the window is known to lie above it when its value
    // minus twice its residual (an eigenvalue lies within one residual of it)
    // is above the window's top. With no pair in the window yet, the lowest
    // pair must have converged: until then the space may not yet hold the
    // lowest eigenvectors at all.
    const bool oltre = p < nb && (p > 0 ? theta(p) - 2.0 * norme(p) > cima : norme(0) <= tol && theta(0) > cima);
    const bool bloccoPieno = p == nev && dentroConvergiti;
    if (dentroConvergiti && (oltre || bloccoPieno)) return {theta.head(p), W.leftCols(p), oltre};

    // New directions: the unconverged window pairs, and the pairs above the
    // window until the first of them is known to lie above it.
    int nuove = 0;
    for (int j = 0; j < nb; ++j)
      if (norme(j) > tol && (j < p || !oltre)) W.col(m + nuove++) = W.col(m + j);
    nuove = ortonormalizza(W, m, nuove, V);
    if (nuove == 0) throw std::runtime_error("davidsonBlocco: no new search direction before convergence");
    applica(H, W, HW, m, nuove, prodotti);
    G.block(0, m, m + nuove, nuove) = trasposto(W.leftCols(m + nuove), HW.middleCols(m, nuove));
    G.block(m, 0, nuove, m) = G.block(0, m, m, nuove).transpose();
    m += nuove;
  }
  throw std::runtime_error("davidsonBlocco: no convergence in 2000 steps");
}
