// The dipole matrices against an independent dense computation of <db| r C1q |da>
// for several-electron determinants over two non-orthogonal orbital sets: Loewdin's
// cofactor of the full spectator overlap matrix (Eigen), the angular integral done
// on the sphere with spherical harmonics, the radial integral, the sign factors.
// Also: the messages of the fast pair search equal those of the plain visit of all
// pairs, and a pair of configurations of thousands of determinants is fast.
#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <chrono>
#include <cmath>
#include <random>
#include <set>
#include <sstream>

#include "marlin/determinant_algebra.h"
#include "support/test_configurations.h"
#include "marlin/dipolo.h"
#include "atomic/integrate.h"
#include "marlin/radial_integrals.h"

using namespace test_support;

namespace {

// <lb mb| sqrt(4 pi / 3) Y_1q |la ma> by quadrature over the sphere: the phi
// integral gives 2 pi delta(mb, ma + q); the theta integral is a polynomial in
// cos(theta), done exactly by 24-point Gauss-Legendre.
double angularIntegral(int lb, int mb, int q, int la, int ma) {
  if (mb != ma + q) return 0.0;
  auto y = [](int l, int m, double t) {
    const double v = std::sph_legendre(l, std::abs(m), t);
    return (m < 0 && (-m) % 2 != 0) ? -v : v;
  };
  const int n = 24;
  double sum = 0.0;
  for (int k = 1; k <= n; ++k) {
    double x = std::cos(M_PI * (k - 0.25) / (n + 0.5));
    for (int it = 0; it < 50; ++it) {  // Newton on P_n
      const double p = std::legendre(n, x), pm = std::legendre(n - 1, x);
      x -= p / (n * (x * p - pm) / (x * x - 1));
    }
    const double dp = n * (x * std::legendre(n, x) - std::legendre(n - 1, x)) / (x * x - 1);
    const double w = 2 / ((1 - x * x) * dp * dp);
    const double t = std::acos(x);
    sum += w * y(lb, mb, t) * y(1, q, t) * y(la, ma, t);
  }
  return 2 * M_PI * std::sqrt(4 * M_PI / 3) * sum;
}

struct ConfigurationPair {
  asfhfs A, B;
};

double radialProduct(const asfhfs& A, int ka, const asfhfs& B, int kb, bool timesR) {
  const int n = A.hfs.get_n_grille();
  std::vector<double> f(n);
  for (int p = 0; p < n; ++p)
    f[p] = A.hfs.getpsi()[ka][p] * B.hfs.getpsi()[kb][p] * (timesR ? A.hfs.getx()[p] : 1.0);
  return integrate(f.data(), A.hfs.getx(), n);
}

// The element <db| r C1q |da> from scratch, or 0 when the pair is not one electron
// apart. q is returned through `q` (99 when there is no element).
double denseElement(const asfhfs& A, const DETERMINANTE& da, const asfhfs& B, const DETERMINANTE& db, int& q) {
  q = 99;
  const int N = da.getnel();
  std::vector<int> onlyA, onlyB;
  for (int i = 0; i < N; ++i) {
    bool c = false;
    for (int j = 0; j < N; ++j) c = c || sameSpinOrbital(da.getlevel(i), db.getlevel(j));
    if (!c) onlyA.push_back(i);
  }
  for (int j = 0; j < N; ++j) {
    bool c = false;
    for (int i = 0; i < N; ++i) c = c || sameSpinOrbital(da.getlevel(i), db.getlevel(j));
    if (!c) onlyB.push_back(j);
  }
  if (onlyA.size() != 1) return 0.0;
  const int dep = onlyA[0], fin = onlyB[0];
  const LIVELLO a = da.getlevel(dep), b = db.getlevel(fin);
  if (a.sz != b.sz || std::abs(a.l - b.l) != 1 || std::abs(a.mz - b.mz) > 1) return 0.0;
  q = b.mz - a.mz;
  Eigen::MatrixXd S = Eigen::MatrixXd::Zero(N - 1, N - 1);
  for (int r = 0, jr = 0; jr < N; ++jr) {
    if (jr == fin) continue;
    for (int c = 0, ic = 0; ic < N; ++ic) {
      if (ic == dep) continue;
      const LIVELLO lb = db.getlevel(jr), la = da.getlevel(ic);
      if (sameSymmetryClass(la, lb))
        S(r, c) = radialProduct(A, A.num_orbitale(la.n, la.l), B, B.num_orbitale(lb.n, lb.l), false);
      ++c;
    }
    ++r;
  }
  const double cofactor = ((dep + fin) % 2 == 0 ? 1.0 : -1.0) * S.determinant();
  const double R = radialProduct(A, A.num_orbitale(a.n, a.l), B, B.num_orbitale(b.n, b.l), true);
  return da.getsegno() * db.getsegno() * cofactor * R * angularIntegral(b.l, b.mz, q, a.l, a.mz);
}

// Determinants of the given shells with their levels shuffled and random signs.
std::vector<DETERMINANTE> shuffled(const std::vector<Shell>& g, std::mt19937& rng) {
  std::vector<DETERMINANTE> out;
  for (const DETERMINANTE& d : determinants(g)) {
    std::vector<LIVELLO> l;
    for (int k = 0; k < d.getnel(); ++k) l.push_back(d.getlevel(k));
    std::shuffle(l.begin(), l.end(), rng);
    out.emplace_back(rng() % 2 ? 1 : -1, l);
  }
  return out;
}

void buildPair(ConfigurationPair& c) {
  std::mt19937 rng(7);
  const std::vector<double> x = logGrid(800);
  c.A.setRadial(x, {slater(1, 0, 5.0, x), slater(2, 0, 2.2, x), slater(2, 1, 2.0, x), slater(3, 1, 1.1, x)});
  c.B.setRadial(x, {slater(2, 1, 2.1, x), slater(1, 0, 5.1, x), slater(2, 0, 2.3, x), slater(3, 1, 1.15, x),
                          slater(3, 2, 1.3, x), slater(3, 0, 1.4, x)});
  c.A.setDeterminants(3, {shuffled({{1, 0, 1}, {2, 0, 1}, {2, 1, 1}}, rng),
                               shuffled({{1, 0, 2}, {3, 1, 1}}, rng),
                               shuffled({{2, 0, 2}, {2, 1, 1}}, rng),
                               shuffled({{3, 1, 3}}, rng)});  // linked to nothing: empty columns
  c.B.setDeterminants(3, {shuffled({{1, 0, 1}, {2, 0, 1}, {3, 2, 1}}, rng),
                               shuffled({{1, 0, 1}, {2, 1, 2}}, rng),
                               shuffled({{1, 0, 2}, {3, 2, 1}}, rng),
                               shuffled({{1, 0, 2}, {2, 0, 1}}, rng),
                               shuffled({{3, 2, 3}}, rng)});  // linked to nothing: empty rows
}

}  // namespace

TEST(DipoleMatrices, MatchesDenseLoewdinComputation) {
  ConfigurationPair c;
  buildPair(c);
  Sparsa3A P, M, Z;
  testing::internal::CaptureStdout();
  dipolo(c.A, c.B, P, M, Z);
  testing::internal::GetCapturedStdout();
  const int nA = c.A.n_det, nB = c.B.n_det;
  for (Sparsa3A* D : {&P, &M, &Z}) {
    EXPECT_EQ(D->rows(), nB);
    EXPECT_EQ(D->cols(), nA);
  }
  int linked = 0;
  double largest = 0.0;
  for (int i = 0; i < nA; ++i)
    for (int j = 0; j < nB; ++j) {
      int q;
      const double expected = denseElement(c.A, c.A.collezione[i], c.B, c.B.collezione[j], q);
      linked += q != 99;
      largest = std::max(largest, std::fabs(expected));
      ASSERT_NEAR(P.element(j, i), q == 1 ? expected : 0.0, 1e-12) << i << " " << j;
      ASSERT_NEAR(M.element(j, i), q == -1 ? expected : 0.0, 1e-12) << i << " " << j;
      ASSERT_NEAR(Z.element(j, i), q == 0 ? expected : 0.0, 1e-12) << i << " " << j;
    }
  EXPECT_GT(linked, 150);
  EXPECT_GT(largest, 0.1);
  EXPECT_EQ(P.nnz() + M.nnz() + Z.nnz(), linked);
}

TEST(DipoleMatrices, MessagesComeInThePlainVisitingOrder) {
  ConfigurationPair c;
  buildPair(c);
  // The plain visit of every pair of every pair of subspaces.
  uMatrix<double> overlaps;
  calcolaintegrali(c.A, c.B, overlaps);
  std::vector<int> c0(3), c1(3);
  int* const corr[2] = {c0.data(), c1.data()};
  testing::internal::CaptureStdout();
  for (int sA = 0; sA < c.A.nsottospazi; ++sA)
    for (int sB = 0; sB < c.B.nsottospazi; ++sB)
      for (int i = c.A.sottospazi[sA].inizio; i < c.A.sottospazi[sA].fine; ++i)
        for (int j = c.B.sottospazi[sB].inizio; j < c.B.sottospazi[sB].fine; ++j) {
          int dep, fin, Dmz, la, lb, ma;
          const DETERMINANTE& da = c.A.sottospazi[sA].base_canonica[i];
          const DETERMINANTE& db = c.B.sottospazi[sB].base_canonica[j];
          if (transizionedipolare(da, db, dep, fin, corr, Dmz, la, lb, ma))
            scalarefraduedetconduestatirimossi(da, db, corr, overlaps, c.A.num_orbitale, c.B.num_orbitale);
        }
  const std::string expectedMessages = testing::internal::GetCapturedStdout();
  Sparsa3A P, M, Z;
  testing::internal::CaptureStdout();
  dipolo(c.A, c.B, P, M, Z);
  const std::string messages = testing::internal::GetCapturedStdout();
  EXPECT_NE(expectedMessages.find(" res est "), std::string::npos);
  EXPECT_EQ(messages, expectedMessages);

  // Given a stream, the same messages go there and none to standard output.
  Sparsa3A P2, M2, Z2;
  std::ostringstream stream;
  testing::internal::CaptureStdout();
  dipolo(c.A, c.B, P2, M2, Z2, stream);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(stream.str(), expectedMessages);
}

TEST(DipoleMatrices, ThousandsOfDeterminantsAreFast) {
  // 2p4 3d4 (3150 determinants) -> 2p3 3d5 (5040), one subspace per total Mz in B.
  asfhfs A, B;
  const std::vector<double> x = logGrid(300);
  A.setRadial(x, {slater(2, 1, 3.0, x), slater(3, 2, 1.2, x)});
  B.setRadial(x, {slater(2, 1, 3.1, x), slater(3, 2, 1.25, x)});
  std::vector<DETERMINANTE> dA = determinants({{2, 1, 4}, {3, 2, 4}});
  std::map<int, std::vector<DETERMINANTE>> byMz;
  for (const DETERMINANTE& d : determinants({{2, 1, 3}, {3, 2, 5}})) byMz[int(d.preMz)].push_back(d);
  std::vector<std::vector<DETERMINANTE>> sB;
  for (auto& kv : byMz) sB.push_back(kv.second);
  // Linked pairs counted directly: a 2p spin-orbital of A moves to an empty 3d one
  // of the same spin with |delta m| <= 1.
  long expectedCount = 0;
  for (const DETERMINANTE& d : dA)
    for (int k = 0; k < d.getnel(); ++k) {
      const LIVELLO p = d.getlevel(k);
      if (p.l != 1) continue;
      for (int m = -2; m <= 2; ++m) {
        bool occupied = false;
        for (int h = 0; h < d.getnel(); ++h) occupied = occupied || sameSpinOrbital(d.getlevel(h), spinOrbital(3, 2, m, p.sz));
        expectedCount += !occupied && std::abs(m - p.mz) <= 1;
      }
    }
  A.setDeterminants(8, {dA});
  B.setDeterminants(8, sB);
  Sparsa3A P, M, Z;
  const auto t0 = std::chrono::steady_clock::now();
  testing::internal::CaptureStdout();
  dipolo(A, B, P, M, Z);
  testing::internal::GetCapturedStdout();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  EXPECT_EQ(P.nnz() + M.nnz() + Z.nnz(), expectedCount);
  EXPECT_EQ(P.rows(), 5040);
  EXPECT_EQ(P.cols(), 3150);
  EXPECT_LT(seconds, 5.0);
  std::cout << "3150 x 5040 determinants: " << seconds << " s, " << expectedCount << " elements\n";
}
