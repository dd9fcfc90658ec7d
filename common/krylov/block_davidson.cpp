// Block Davidson with a diagonal preconditioner for the lowest eigenpairs.
#include "krylov/block_davidson.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "krylov/tall_blocks.h"

namespace {

constexpr int kPassiMassimi = 2000;

// The columns of [V, W(:, 0:primo)]: the space new columns are made orthogonal to.
struct Spazio {
  const Eigen::MatrixXd& V;
  const Eigen::MatrixXd& W;
  int primo;
  long colonne() const { return V.cols() + primo; }
};

// Products of a block T (q columns, dim rows) with itself and with the space:
//   C = [V, W(:, 0:primo)]^T T  ((k + primo) x q),  G = T^T T  (q x q).
struct Grammiane {
  Eigen::MatrixXd C, G;
};

// Adds the products of the rows r .. r + righe - 1 of T with those of the space
// and of itself to g. O(righe (k + primo + q) q).
void aggiungiFetta(const Spazio& a, long r, long righe, const Eigen::Ref<const Eigen::MatrixXd>& T, Grammiane& g) {
  const long k = a.V.cols();
  aggiungiProdotti(a.V.middleRows(r, righe), T, g.C.topRows(k));
  aggiungiProdotti(a.W.block(r, 0, righe, a.primo), T, g.C.bottomRows(a.primo));
  aggiungiProdotti(T, T, g.G);
}

// Sums the partial products of the threads into g. Call inside a parallel region.
void sommaParti(const Grammiane& parte, Grammiane& g) {
#pragma omp critical
  {
    g.C += parte.C;
    g.G += parte.G;
  }
}

Grammiane zeri(long righe, long q) { return {Eigen::MatrixXd::Zero(righe, q), Eigen::MatrixXd::Zero(q, q)}; }

// The products of T = W(:, primo : primo + q) with the space and itself, slice
// by slice on all threads: one pass over the space and T, O(dim (k + primo + q) q).
Grammiane grammiane(const Spazio& a, int q) {
  const long n = a.W.rows();
  Grammiane g = zeri(a.colonne(), q);
#pragma omp parallel
  {
    Grammiane parte = zeri(a.colonne(), q);
#pragma omp for schedule(static)
    for (long r = 0; r < n; r += kFetta) {
      const long righe = std::min(kFetta, n - r);
      aggiungiFetta(a, r, righe, a.W.block(r, a.primo, righe, q), parte);
    }
    sommaParti(parte, g);
  }
  return g;
}

// The combination that makes the q columns T orthonormal and orthogonal to the
// space: the new block is T A - [V, W(:, 0:primo)] C A. A = E R^-1, where R is
// the Cholesky factor of the Gram matrix S = G - C^T C of the projected columns,
// taken column by column and skipping a column whose part outside the space and
// the kept columns before it has a squared norm <= soglia times rif(c); E picks
// the kept columns. A has one column per kept column (possibly none).
Eigen::MatrixXd combinazioneOrtonormale(const Grammiane& g, const Eigen::VectorXd& rif, double soglia) {
  const int q = static_cast<int>(g.G.rows());
  const Eigen::MatrixXd S = g.G - g.C.transpose() * g.C;
  std::vector<int> tenute;
  Eigen::MatrixXd R = Eigen::MatrixXd::Zero(q, q);
  for (int c = 0; c < q; ++c) {
    const int t = static_cast<int>(tenute.size());
    Eigen::VectorXd y(t);
    for (int i = 0; i < t; ++i) y(i) = S(tenute[i], c);
    R.topLeftCorner(t, t).triangularView<Eigen::Upper>().transpose().solveInPlace(y);
    const double resto = S(c, c) - y.squaredNorm();
    if (!(resto > soglia * rif(c))) continue;
    R.col(t).head(t) = y;
    R(t, t) = std::sqrt(resto);
    tenute.push_back(c);
  }
  const int nk = static_cast<int>(tenute.size());
  const Eigen::MatrixXd inversa =
      R.topLeftCorner(nk, nk).triangularView<Eigen::Upper>().solve(Eigen::MatrixXd::Identity(nk, nk));
  Eigen::MatrixXd A = Eigen::MatrixXd::Zero(q, nk);
  for (int i = 0; i < nk; ++i) A.row(tenute[i]) = inversa.row(i);
  return A;
}

// W(:, primo : primo + nk) = T A - [V, W(:, 0:primo)] B for T = W(:, primo :
// primo + q), A q x nk, B (k + primo) x nk, slice by slice on all threads (each
// slice of T is read before it is overwritten). With `prodotti`, also returns
// the products of the new block with the space and itself, taken from the slices
// while they are in cache. One pass, O(dim (k + primo + q) nk).
Grammiane aggiorna(const Spazio& a, Eigen::MatrixXd& W, int q, const Eigen::MatrixXd& A, const Eigen::MatrixXd& B,
                   bool prodotti) {
  const long n = W.rows(), k = a.V.cols();
  const long nk = A.cols();
  const Eigen::MatrixXd menoB = -B;
  Grammiane g = zeri(a.colonne(), nk);
#pragma omp parallel
  {
    Grammiane parte = zeri(a.colonne(), nk);
    Eigen::MatrixXd fetta;
#pragma omp for schedule(static)
    for (long r = 0; r < n; r += kFetta) {
      const long righe = std::min(kFetta, n - r);
      fetta.setZero(righe, nk);
      aggiungiCombinazione(W.block(r, a.primo, righe, q), A, fetta);
      aggiungiCombinazione(a.V.middleRows(r, righe), menoB.topRows(k), fetta);
      aggiungiCombinazione(W.block(r, 0, righe, a.primo), menoB.bottomRows(a.primo), fetta);
      W.block(r, a.primo, righe, nk) = fetta;
      if (prodotti) aggiungiFetta(a, r, righe, fetta, parte);
    }
    if (prodotti) sommaParti(parte, g);
  }
  return g;
}

// Whether a block whose products are g is orthonormal and orthogonal to the
// space to 1e-13, the accuracy the Rayleigh-Ritz step needs many times over.
bool ortonormale(const Grammiane& g) {
  constexpr double kScarto = 1e-13;
  const Eigen::MatrixXd I = Eigen::MatrixXd::Identity(g.G.rows(), g.G.cols());
  return (g.G - I).cwiseAbs().maxCoeff() <= kScarto && (g.C.size() == 0 || g.C.cwiseAbs().maxCoeff() <= kScarto);
}

// Columns `primo` .. `primo + quante - 1` of W are made orthonormal and
// orthogonal to V and to W's first `primo` columns (which must be orthonormal):
// Gram matrices of the block and Cholesky factors of its projected part, in two
// rounds so that the rounding of the first is removed by the second, as block
// Gram-Schmidt repeated; the second round is skipped when the first left the
// block orthonormal to 1e-13. A column is dropped when its part outside the others
// is below 1e-7 of its norm (there the Gram matrix no longer tells it from
// rounding); the kept ones move left. Returns how many were kept.
// Cost O(dim (k + primo + quante) quante): two or three passes over the space
// and the block, the second round's products taken during the first round's
// update.
int ortonormalizza(Eigen::MatrixXd& W, int primo, int quante, const Eigen::MatrixXd& V) {
  if (quante == 0) return 0;
  constexpr double kSoglia = 1e-14;  // squared: 1e-7 of the norm
  const Spazio a{V, W, primo};
  Grammiane g = grammiane(a, quante);
  Eigen::MatrixXd A = combinazioneOrtonormale(g, g.G.diagonal(), kSoglia);
  g = aggiorna(a, W, quante, A, g.C * A, true);
  const int tenute = static_cast<int>(A.cols());
  if (tenute == 0 || ortonormale(g)) return tenute;
  A = combinazioneOrtonormale(g, g.G.diagonal(), kSoglia);
  aggiorna(a, W, tenute, A, g.C * A, false);
  return static_cast<int>(A.cols());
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
      fetta.setZero(righe, k);
      aggiungiCombinazione(W.block(r, 0, righe, m), S, fetta);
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

// A number uniform in [-0.5, 0.5) that depends only on the seed and the
// position i (the mixing function of splitmix64), so that threads may fill a
// vector in any order and give the same vector.
double casuale(std::uint64_t seme, std::uint64_t i) {
  std::uint64_t z = seme * 0xD1B54A32D192ED03ull + (i + 1) * 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  return static_cast<double>(z >> 11) * 0x1.0p-53 - 0.5;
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
  const double ampiezza = 0.1 / std::sqrt(n / 12.0);
  for (int c = 0; c < nev; ++c) {
    double* w = W.col(c).data();
    const std::uint64_t primo = static_cast<std::uint64_t>(c) * static_cast<std::uint64_t>(n);
#pragma omp parallel for schedule(static)
    for (long i = 0; i < n; ++i) w[i] = ampiezza * casuale(seme, primo + static_cast<std::uint64_t>(i));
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
  const double delta = std::max(1e-3 * (H.goherschMax() - H.goherschMin()), 1e-300);

  Eigen::MatrixXd W = matriceAlta(n, mMax), HW = matriceAlta(n, mMax), G(mMax, mMax);
  bloccoIniziale(W, diagonale, nev, V.cols(), seme);
  int m = ortonormalizza(W, 0, nev, V);
  if (m == 0) throw std::runtime_error("davidsonBlocco: the start block lies in the span of the found pairs");
  applicaColonne(H, W, HW, 0, m);
  prodotti += m;
  G.topLeftCorner(m, m) = prodottiTrasposti(W.leftCols(m), HW.leftCols(m));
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
    if (dentroConvergiti && (oltre || bloccoPieno)) {
      W.conservativeResize(Eigen::NoChange, p);  // the first p columns stay where they are
      return {theta.head(p), std::move(W), oltre};
    }

    // New directions: the unconverged window pairs, and the pairs above the
    // window until the first of them is known to lie above it.
    int nuove = 0;
    for (int j = 0; j < nb; ++j)
      if (norme(j) > tol && (j < p || !oltre)) {
        if (nuove != j) W.col(m + nuove) = W.col(m + j);
        ++nuove;
      }
    nuove = ortonormalizza(W, m, nuove, V);
    if (nuove == 0) throw std::runtime_error("davidsonBlocco: no new search direction before convergence");
    applicaColonne(H, W, HW, m, nuove);
    prodotti += nuove;
    G.block(0, m, m + nuove, nuove) = prodottiTrasposti(W.leftCols(m + nuove), HW.middleCols(m, nuove));
    G.block(m, 0, nuove, m) = G.block(0, m, m, nuove).transpose();
    m += nuove;
  }
  throw std::runtime_error("davidsonBlocco: no convergence in 2000 steps");
}
