#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <random>
#include <vector>

#include "io/input_error.h"
#include "krylov/Risolutore.h"

namespace {

// Q diag(values) Q^T with a random orthogonal Q.
Eigen::MatrixXd withSpectrum(const std::vector<double>& values, std::mt19937& gen) {
  const int n = static_cast<int>(values.size());
  std::normal_distribution<double> g;
  Eigen::MatrixXd r(n, n);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) r(i, j) = g(gen);
  const Eigen::MatrixXd q = Eigen::HouseholderQR<Eigen::MatrixXd>(r).householderQ();
  Eigen::MatrixXd m = q * Eigen::Map<const Eigen::VectorXd>(values.data(), n).asDiagonal() * q.transpose();
  return 0.5 * (m + m.transpose());
}

void addBlock(Sparsa3A& H, const Eigen::MatrixXd& b, int start, const std::vector<int>& perm) {
  for (int j = 0; j < b.cols(); ++j)
    for (int i = 0; i < b.rows(); ++i) H.aggiungiElemento(b(i, j), perm[start + i], perm[start + j]);
}

// Checks that (eVal, eVect) are eigenpairs of H: ascending values equal to
// `expected`, orthonormal vectors, small residuals.
void checkEigenpairs(Sparsa3A& H, uMatrix<double>& eVect, uMatrix<double>& eVal, const std::vector<double>& expected,
                         double tol) {
  const int n = static_cast<int>(H.rows());
  const int m = eVal.rows();
  ASSERT_EQ(m, static_cast<int>(expected.size()));
  ASSERT_EQ(eVal.columns(), 1);
  ASSERT_EQ(eVect.rows(), n);
  ASSERT_EQ(eVect.columns(), m);
  Eigen::Map<Eigen::MatrixXd> V(eVect.address(), n, m);
  EXPECT_LT((V.transpose() * V - Eigen::MatrixXd::Identity(m, m)).cwiseAbs().maxCoeff(), 1e-10);
  std::vector<double> hv(n);
  for (int k = 0; k < m; ++k) {
    EXPECT_NEAR(eVal(k, 0), expected[k], tol) << k;
    if (k > 0) EXPECT_LE(eVal(k - 1, 0), eVal(k, 0));
    H.Moltiplica(hv.data(), eVect.address() + static_cast<long>(k) * n);
    EXPECT_LT((Eigen::Map<Eigen::VectorXd>(hv.data(), n) - eVal(k, 0) * V.col(k)).norm(), 1e-7) << k;
  }
}

struct Window {
  double dene;
  int expected;
};

}  // namespace

// Dense path against an Eigen eigendecomposition: levels -3, -2 (3-fold), -1.5,
// -1 (5-fold) and random ones above. A window ending exactly on the 5-fold level
// cuts it numerically and must be widened to the whole level. The operator is
// handed over as a scaled and shifted view, which the solver must honour.
TEST(Risolutore, DensePathMatchesEigenWithCompleteLevels) {
  std::mt19937 gen(1);
  std::vector<double> levels = {-3, -2, -2, -2, -1.5, -1, -1, -1, -1, -1};
  std::uniform_real_distribution<double> u(0.0, 5.0);
  while (levels.size() < 180) levels.push_back(u(gen));
  const Eigen::MatrixXd a = withSpectrum(levels, gen);
  std::vector<int> identity(180);
  std::iota(identity.begin(), identity.end(), 0);
  Sparsa3A base;
  addBlock(base, 0.5 * a, 0, identity);
  Sparsa3A H;
  H.inizializza(base);
  H.trasforma(2.0, 0.25);  // H = a + 0.25

  Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> es(a);
  for (Window f : {Window{0.0, 1}, Window{1.0, 4}, Window{1.5, 5}, Window{2.0, 10}, Window{2.5, 10}}) {
    Risolutore r;
    r.inizializza(H);
    uMatrix<double> eVect, eVal;
    r.diagonalizzaH(f.dene, eVect, eVal);
    std::vector<double> expected;
    for (int k = 0; k < f.expected; ++k) expected.push_back(es.eigenvalues()(k) + 0.25);
    checkEigenpairs(H, eVect, eVal, expected, 1e-12);
    // The returned space is the span of the lowest eigenvectors.
    Eigen::Map<Eigen::MatrixXd> V(eVect.address(), 180, eVal.rows());
    const Eigen::MatrixXd U = es.eigenvectors().leftCols(f.expected);
    EXPECT_LT((V * V.transpose() - U * U.transpose()).cwiseAbs().maxCoeff(), 1e-10) << f.dene;
  }
}

TEST(Risolutore, RefusesBadWindowsAndNonSquareMatrices) {
  Sparsa3A H;
  H.aggiungiElemento(1.0, 0, 0);
  H.aggiungiElemento(2.0, 1, 1);
  Risolutore r;
  r.inizializza(H);
  uMatrix<double> eVect, eVal;
  for (double dene : {-1e-9, -1.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
    EXPECT_THROW(r.diagonalizzaH(dene, eVect, eVal), InputError) << dene;
  Sparsa3A rect;
  rect.aggiungiElemento(1.0, 0, 0);
  rect.setShape(2, 3);
  Risolutore r2;
  r2.inizializza(rect);
  EXPECT_THROW(r2.diagonalizzaH(0.0, eVect, eVal), InputError);
  r.diagonalizzaH(5.0, eVect, eVal);
  checkEigenpairs(H, eVect, eVal, {1.0, 2.0}, 1e-14);
}

// Sparse path: a Hamiltonian far above the dense limit, made of three copies of a
// block whose lowest level is -5, five copies of a block whose lowest is -4.5 and
// a large banded remainder whose spectrum lies above 0.4 (Gershgorin); rows and
// columns are shuffled. The lowest level is 3-fold, the next 5-fold, and every
// copy must be found, also when the window ends on the 5-fold level.
TEST(Risolutore, SparsePathFindsDegenerateLevelsComplete) {
  struct Case {
    int dim;
    double dene;
    int expected;
  };
  for (Case c : {Case{20000, 0.0, 3}, Case{100000, 0.5, 8}}) {
    std::mt19937 gen(2);
    std::vector<double> la = {-5, -3, -2.5}, lb = {-4.5, -3.5, -2.8};
    std::uniform_real_distribution<double> u(-2.0, 3.0);
    while (la.size() < 20) la.push_back(u(gen)), lb.push_back(u(gen));
    const Eigen::MatrixXd A = withSpectrum(la, gen), B = withSpectrum(lb, gen);
    std::vector<int> perm(c.dim);
    std::iota(perm.begin(), perm.end(), 0);
    std::shuffle(perm.begin(), perm.end(), gen);

    Sparsa3A H;
    int o = 0;
    for (int k = 0; k < 3; ++k, o += 20) addBlock(H, A, o, perm);
    for (int k = 0; k < 5; ++k, o += 20) addBlock(H, B, o, perm);
    std::uniform_real_distribution<double> diag(1.0, 11.0);
    for (int i = o; i < c.dim; ++i) {
      H.aggiungiElemento(diag(gen), perm[i], perm[i]);
      if (i + 1 < c.dim) {
        H.aggiungiElemento(0.3, perm[i], perm[i + 1]);
        H.aggiungiElemento(0.3, perm[i + 1], perm[i]);
      }
    }

    Risolutore r;
    r.inizializza(H);
    uMatrix<double> eVect, eVal;
    r.diagonalizzaH(c.dene, eVect, eVal);
    std::vector<double> expected(c.expected, -4.5);
    std::fill(expected.begin(), expected.begin() + 3, -5.0);
    checkEigenpairs(H, eVect, eVal, expected, 1e-9);
    std::cout << "dim " << c.dim << ", window " << c.dene << ": " << r.products() << " products\n";
  }
}

// Above the dense limit a window over hundreds of states cannot be served by the
// block solver; it is refused instead of answered with part of the states.
TEST(Risolutore, SparseWindowOverMostStatesIsRefused) {
  const int n = static_cast<int>(Risolutore::kDenseLimit) + 100;
  Sparsa3A H;
  for (int i = 0; i < n; ++i) H.aggiungiElemento(1e-3 * i, i, i);
  Risolutore r;
  r.inizializza(H);
  uMatrix<double> eVect, eVal;
  EXPECT_THROW(r.diagonalizzaH(100.0, eVect, eVal), InputError);
}
