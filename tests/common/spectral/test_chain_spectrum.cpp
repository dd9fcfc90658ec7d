// The chain spectrum: Lanczos chains of a Hamiltonian shifted below zero and
// their continued fractions over a grid, against the dense sum over eigenstates.
#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <cmath>
#include <random>
#include <vector>

#include "spectral/chain_spectrum.h"

namespace {

Eigen::MatrixXd randomSymmetric(int n, std::mt19937& g) {
  std::uniform_real_distribution<double> u(-1.0, 1.0), p(0.0, 1.0);
  Eigen::MatrixXd m = Eigen::MatrixXd::Zero(n, n);
  for (int i = 0; i < n; ++i) {
    m(i, i) = 3.0 * u(g);
    for (int j = 0; j < i; ++j)
      if (p(g) < 0.2) m(i, j) = m(j, i) = 0.5 * u(g);
  }
  return m;
}

void fillFromDense(Sparsa3A& s, const Eigen::MatrixXd& m) {
  for (int j = 0; j < m.cols(); ++j)
    for (int i = 0; i < m.rows(); ++i)
      if (m(i, j) != 0.0) s.aggiungiElemento(m(i, j), i, j);
  s.setShape(m.rows(), m.cols());
}

// A table whose width grows from 0.05 to 0.2 over [-1, 1].
Linear_Interpolation<double, double> widthTable() {
  Linear_Interpolation<double, double> t;
  t.x = {-1.0, 0.0, 1.0};
  t.f = {0.05, 0.08, 0.2};
  t.DIM = 3;
  return t;
}

// sum_f |<f|q>|^2 eps / ((E - E_f)^2 + eps^2), q = v / |v|.
double denseSpectrum(const Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd>& H, const Eigen::VectorXd& v, double E,
                     double eps) {
  const Eigen::VectorXd c = H.eigenvectors().transpose() * v.normalized();
  double s = 0.0;
  for (int f = 0; f < c.size(); ++f) {
    const double d = E - H.eigenvalues()(f);
    s += c(f) * c(f) * eps / (d * d + eps * eps);
  }
  return s;
}

}  // namespace

// Chains shorter than 250 levels span the whole Krylov space, so the continued
// fraction is the dense spectrum to rounding; the grid is visited point by point
// with the table's width at the point's broadening argument.
TEST(ChainSpectrum, OverAGridMatchesTheDenseSpectrum) {
  std::mt19937 g(7);
  const int n = 60;
  const Eigen::MatrixXd dense = randomSymmetric(n, g);
  Sparsa3A H;
  fillFromDense(H, dense);
  const Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> solved(dense);
  std::vector<Eigen::VectorXd> v(3, Eigen::VectorXd(n));
  std::normal_distribution<double> gauss(0.0, 1.0);
  for (Eigen::VectorXd& x : v)
    for (int i = 0; i < n; ++i) x(i) = gauss(g);
  const double* starts[3] = {v[0].data(), v[1].data(), v[2].data()};

  ChainSpectrum chains(H);
  EXPECT_EQ(chains.dimension(), n);
  EXPECT_GE(-chains.shift(), solved.eigenvalues().maxCoeff());
  EXPECT_EQ(-chains.shift(), H.goherschMax());
  chains.walk(3, starts);

  const Linear_Interpolation<double, double> table = widthTable();
  const EnergyGrid grid{41, -1.0, 1.0};
  const double origin = -0.5;
  for (int c = 0; c < 3; ++c) {
    int visited = 0;
    chains.overGrid(
        c, grid, table, [&](double x) { return ChainPoint{x + origin, x}; },
        [&](int m, double x, double width, double value) {
          EXPECT_EQ(m, visited++);
          EXPECT_EQ(x, grid[m]);
          EXPECT_EQ(width, table(x));
          EXPECT_EQ(value, chains.at(c, x + origin, width));
          const double expected = denseSpectrum(solved, v[c], x + origin, width);
          EXPECT_NEAR(value, expected, 1e-10 * expected) << "chain " << c << " point " << m;
        });
    EXPECT_EQ(visited, grid.points);
  }
}

// Walking chains together gives the same numbers, to the bit, as walking each
// alone; a new walk replaces the chains of the last one.
TEST(ChainSpectrum, ChainsWalkedTogetherEqualChainsWalkedAlone) {
  std::mt19937 g(11);
  const int n = 400;  // longer than a chain: the chains do not close
  const Eigen::MatrixXd dense = randomSymmetric(n, g);
  Sparsa3A H;
  fillFromDense(H, dense);
  std::vector<std::vector<double>> v(2, std::vector<double>(n));
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  for (auto& x : v)
    for (double& e : x) e = u(g);
  const double* starts[2] = {v[0].data(), v[1].data()};

  ChainSpectrum together(H), alone(H);
  together.walk(2, starts);
  for (int c = 0; c < 2; ++c) {
    alone.walk(1, &starts[c]);
    for (double E : {-4.0, -1.0, 0.0, 2.5})
      for (double width : {0.01, 0.3}) EXPECT_EQ(together.at(c, E, width), alone.at(0, E, width)) << c << " " << E;
  }
}
