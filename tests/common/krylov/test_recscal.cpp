#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "krylov/recscal.h"

namespace {
const double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Case {
  const char* name;
  std::vector<double> alpha, beta;
  double wr, wi, expected;
};
}  // namespace

TEST(recscal, HandWorkedCases) {
  const std::vector<Case> cases = {
      {"one level at the centre is 1/wi, beta unread", {0.0}, {kNaN}, 0.0, 0.1, 10.0},
      {"one level off centre", {1.0}, {123.0}, 0.0, 1.0, 0.5},
      {"decoupled second level", {1.0, 7.0}, {0.0, 5.0}, 0.0, 1.0, 0.5},
      {"two coupled levels", {0.0, 0.0}, {1.0, kNaN}, 0.0, 0.1, 1.0 / 10.1},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(recscal(c.alpha.data(), c.beta.data(), static_cast<int>(c.alpha.size()), c.wr, c.wi),
                c.expected, 1e-14 * c.expected)
        << c.name;
}

TEST(recscal, NonPositiveLengthIsNotANumber) {
  const double a = 1.0, b = 1.0;
  EXPECT_TRUE(std::isnan(recscal(&a, &b, 0, 0.0, 0.1)));
  EXPECT_TRUE(std::isnan(recscal(&a, &b, -3, 0.0, 0.1)));
}

// A random chain against its tridiagonal eigendecomposition: a sum of Lorentzians
// at the eigenvalues weighted by the squared first components. The last coupling
// and the signs of the couplings must not matter.
TEST(recscal, MatchesLorentziansOfTheTridiagonalMatrix) {
  const int n = 30;
  std::mt19937 gen(7);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::vector<double> alpha(n), beta(n);
  for (int i = 0; i < n; ++i) {
    alpha[i] = 3.0 * u(gen);
    beta[i] = 0.2 + std::fabs(u(gen));
  }
  Eigen::MatrixXd T = Eigen::MatrixXd::Zero(n, n);
  for (int i = 0; i < n; ++i) T(i, i) = alpha[i];
  for (int i = 0; i + 1 < n; ++i) T(i, i + 1) = T(i + 1, i) = beta[i];
  Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> es(T);

  std::vector<double> flipped = beta;
  for (int i = 0; i < n; i += 2) flipped[i] = -flipped[i];
  flipped[n - 1] = kNaN;

  // Single points, and the same points evaluated together (769 of them: the last
  // group of eight is partly filled), with widths that change from point to point.
  std::vector<double> wrs, wis;
  for (double wr = -5.0; wr <= 5.0; wr += 0.013) {
    wrs.push_back(wr);
    wis.push_back(0.05 + 0.02 * std::sin(wr));
  }
  ASSERT_NE(wrs.size() % 8, 0u);
  std::vector<double> together(wrs.size());
  recscalPoints(alpha.data(), beta.data(), n, wrs.data(), wis.data(), static_cast<int>(wrs.size()), together.data());
  for (std::size_t p = 0; p < wrs.size(); ++p) {
    const double wr = wrs[p], wi = wis[p];
    double expected = 0.0;
    for (int f = 0; f < n; ++f) {
      const double c = es.eigenvectors()(0, f);
      const double d = wr - es.eigenvalues()(f);
      expected += c * c * wi / (d * d + wi * wi);
    }
    EXPECT_NEAR(recscal(alpha.data(), beta.data(), n, wr, wi), expected, 1e-11 * expected) << wr;
    EXPECT_NEAR(together[p], expected, 1e-11 * expected) << wr;
    EXPECT_EQ(recscal(alpha.data(), flipped.data(), n, wr, wi), recscal(alpha.data(), beta.data(), n, wr, wi));
  }
  recscalPoints(alpha.data(), beta.data(), 0, wrs.data(), wis.data(), 3, together.data());
  for (int p = 0; p < 3; ++p) EXPECT_TRUE(std::isnan(together[std::size_t(p)]));
}
