#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "krylov/LanczosSteps.h"
#include "krylov/recscal.h"

namespace {

// A dense symmetric operator, or a block-diagonal one made of dense blocks:
// only the product, all the chains need of an operator.
class DenseOperator : public MatriceSparsa {
public:
  explicit DenseOperator(std::vector<Eigen::MatrixXd> blocks) : blocks_(std::move(blocks)) {
    for (const auto& b : blocks_) dim += static_cast<int>(b.rows());
  }
  void Moltiplica(double* out, const double* in) override {
    long o = 0;
    for (const auto& b : blocks_) {
      Eigen::Map<Eigen::VectorXd>(out + o, b.rows()) = b * Eigen::Map<const Eigen::VectorXd>(in + o, b.rows());
      o += b.rows();
    }
  }

  // Eigenvalues and squared projections of v / |v| on the eigenvectors.
  void spectrum(const std::vector<double>& v, std::vector<double>& e, std::vector<double>& weight) const {
    const double norm2 = Eigen::Map<const Eigen::VectorXd>(v.data(), dim).squaredNorm();
    long o = 0;
    for (const auto& b : blocks_) {
      Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> es(b);
      const Eigen::VectorXd c = es.eigenvectors().transpose() * Eigen::Map<const Eigen::VectorXd>(v.data() + o, b.rows());
      for (long f = 0; f < b.rows(); ++f) {
        e.push_back(es.eigenvalues()(f));
        weight.push_back(c(f) * c(f) / norm2);
      }
      o += b.rows();
    }
  }

private:
  std::vector<Eigen::MatrixXd> blocks_;
};

Eigen::MatrixXd randomSymmetric(int n, std::mt19937& gen) {
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  Eigen::MatrixXd a(n, n);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i <= j; ++i) a(i, j) = a(j, i) = u(gen);
  return a;
}

std::vector<double> randomVector(int n, std::mt19937& gen) {
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::vector<double> v(n);
  for (double& x : v) x = u(gen);
  return v;
}

double lorentzians(const std::vector<double>& e, const std::vector<double>& weight, double w, double eps) {
  double s = 0.0;
  for (std::size_t f = 0; f < e.size(); ++f) s += weight[f] * eps / ((w - e[f]) * (w - e[f]) + eps * eps);
  return s;
}

constexpr int kSteps = 250;

}  // namespace

// Chain + continued fraction against the dense spectrum for dimensions up to the
// number of steps; a chain shorter than the steps ends in zeros.
TEST(LanczosSteps, ReproducesDenseSpectrumUpToTheStepCount) {
  for (int dim : {50, 250}) {
    std::mt19937 gen(dim);
    DenseOperator H({randomSymmetric(dim, gen)});
    const std::vector<double> v = randomVector(dim, gen);
    std::vector<double> e, weight;
    H.spectrum(v, e, weight);

    LanczosSteps steps;
    steps.setMatrice(&H, kSteps);
    steps.setNoOldDiags();
    steps.passeggia(0, kSteps, v.data(), 0);
    ASSERT_EQ(steps.alpha.size(), static_cast<std::size_t>(kSteps));
    ASSERT_EQ(steps.beta.size(), static_cast<std::size_t>(kSteps));
    EXPECT_EQ(steps.beta[dim - 1], 0.0) << dim;
    for (int j = dim; j < kSteps; ++j) ASSERT_TRUE(steps.alpha[j] == 0.0 && steps.beta[j] == 0.0) << dim << " " << j;

    const double lo = e.front() - 1.0, hi = e.back() + 1.0;
    double worst = 0.0;
    for (double eps : {0.02, 0.3})
      for (double w = lo; w <= hi; w += (hi - lo) / 2000) {
        const double expected = lorentzians(e, weight, w, eps);
        const double actual = recscal(steps.alpha.data(), steps.beta.data(), kSteps, w, eps);
        worst = std::max(worst, std::fabs(actual - expected) / expected);
      }
    EXPECT_LT(worst, 1e-10) << dim;
  }
}

// A start vector inside an invariant subspace (one 7 x 7 block of a block-diagonal
// operator) closes the chain after 7 levels, in both the reorthogonalised and the
// plain regime.
TEST(LanczosSteps, ChainClosesOnAnInvariantSubspace) {
  for (int dim : {120, 400}) {
    std::mt19937 gen(3 + dim);
    DenseOperator H({randomSymmetric(7, gen), randomSymmetric(dim - 7, gen)});
    std::vector<double> v = randomVector(dim, gen);
    std::fill(v.begin() + 7, v.end(), 0.0);
    std::vector<double> e, weight;
    H.spectrum(v, e, weight);

    LanczosSteps steps;
    steps.setMatrice(&H, kSteps);
    steps.passeggia(0, kSteps, v.data(), 0);
    EXPECT_EQ(steps.beta[6], 0.0) << dim;
    for (int j = 7; j < kSteps; ++j) ASSERT_TRUE(steps.alpha[j] == 0.0 && steps.beta[j] == 0.0) << dim << " " << j;
    for (double w = e.front() - 1; w <= e.back() + 1; w += 0.01) {
      const double expected = lorentzians(e, weight, w, 0.05);
      EXPECT_NEAR(recscal(steps.alpha.data(), steps.beta.data(), kSteps, w, 0.05), expected, 1e-10 * expected);
    }
  }
}

TEST(LanczosSteps, ZeroStartVectorGivesZeroChain) {
  for (int dim : {30, 500}) {
    std::mt19937 gen(dim);
    DenseOperator H({randomSymmetric(dim, gen)});
    const std::vector<double> zero(dim, 0.0);
    LanczosSteps steps;
    steps.setMatrice(&H, kSteps);
    steps.passeggia(0, kSteps, zero.data(), 0);
    ASSERT_EQ(steps.alpha.size(), static_cast<std::size_t>(kSteps));
    EXPECT_EQ(std::count(steps.alpha.begin(), steps.alpha.end(), 0.0), kSteps);
    EXPECT_EQ(std::count(steps.beta.begin(), steps.beta.end(), 0.0), kSteps);
  }
}

// Dimension well above the step count (plain recurrence): a block-diagonal operator
// of 3000 whose spectrum is known block by block. The broadened spectrum, its peak
// and its area (pi for a normalised start vector) follow the dense computation.
TEST(LanczosSteps, LargeDimensionKeepsPeaksAndArea) {
  std::mt19937 gen(11);
  std::vector<Eigen::MatrixXd> blocks;
  for (int b = 0; b < 100; ++b) {
    Eigen::MatrixXd m = randomSymmetric(30, gen);
    m.diagonal().array() += 0.1 * b;
    blocks.push_back(m);
  }
  DenseOperator H(blocks);
  ASSERT_EQ(H.dim, 3000);
  std::vector<double> v = randomVector(H.dim, gen);
  for (int i = 0; i < 30; ++i) v[1500 + i] *= 20.0;  // one block dominates: a clear peak
  std::vector<double> e, weight;
  H.spectrum(v, e, weight);
  const double lo = *std::min_element(e.begin(), e.end()) - 40.0;
  const double hi = *std::max_element(e.begin(), e.end()) + 40.0;

  LanczosSteps steps;
  steps.setMatrice(&H, kSteps);
  steps.passeggia(0, kSteps, v.data(), 0);

  const double eps = 0.5, dw = 0.005;
  double area = 0.0, denseArea = 0.0, peak = 0.0, worst = 0.0, wMax = 0.0, wMaxDense = 0.0, max2 = 0.0;
  for (double w = lo; w <= hi; w += dw) {
    const double s = recscal(steps.alpha.data(), steps.beta.data(), kSteps, w, eps);
    const double d = lorentzians(e, weight, w, eps);
    area += s * dw;
    denseArea += d * dw;
    if (s > peak) peak = s, wMax = w;
    if (d > max2) max2 = d, wMaxDense = w;
    worst = std::max(worst, std::fabs(s - d));
  }
  EXPECT_LT(worst, 1e-8 * max2);
  EXPECT_NEAR(wMax, wMaxDense, dw / 2);
  EXPECT_NEAR(area, denseArea, 1e-8 * denseArea);
  EXPECT_NEAR(denseArea, M_PI, 0.02);  // tails beyond the range are cut
}

// Several chains walked together give the numbers of separate walks, a zero start
// vector included, in both regimes.
TEST(LanczosSteps, BlockWalkEqualsSeparateChains) {
  for (int dim : {40, 600}) {
    std::mt19937 gen(5 * dim);
    DenseOperator H({randomSymmetric(dim, gen)});
    const std::vector<std::vector<double>> v = {randomVector(dim, gen), std::vector<double>(dim, 0.0),
                                                randomVector(dim, gen)};
    const double* starts[3] = {v[0].data(), v[1].data(), v[2].data()};
    LanczosSteps block;
    block.setMatrice(&H, kSteps);
    block.walkBlock(kSteps, 3, starts);
    ASSERT_EQ(block.alpha.size(), 3u * kSteps);
    for (int c = 0; c < 3; ++c) {
      LanczosSteps single;
      single.setMatrice(&H, kSteps);
      single.passeggia(0, kSteps, starts[c], 0);
      EXPECT_TRUE(std::equal(single.alpha.begin(), single.alpha.end(), block.chainAlpha(c))) << dim << " " << c;
      EXPECT_TRUE(std::equal(single.beta.begin(), single.beta.end(), block.chainBeta(c))) << dim << " " << c;
    }
    EXPECT_NE(block.chainAlpha(0)[0], 0.0);
  }
}
