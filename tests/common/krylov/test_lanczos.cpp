#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "krylov/LanczosSteps.h"
#include "krylov/recscal.h"

namespace {

// A dense symmetric operator, or a block-diagonal one made of dense blocks.
class OperatoreDenso : public MatriceSparsa {
public:
  explicit OperatoreDenso(std::vector<Eigen::MatrixXd> blocchi) : blocchi_(std::move(blocchi)) {
    for (const auto& b : blocchi_) dim += static_cast<int>(b.rows());
  }
  void Moltiplica(double* out, const double* in) override {
    long o = 0;
    for (const auto& b : blocchi_) {
      Eigen::Map<Eigen::VectorXd>(out + o, b.rows()) = b * Eigen::Map<const Eigen::VectorXd>(in + o, b.rows());
      o += b.rows();
    }
  }
  void solveCGSym(double*, const double*, double, int, const double*) override {}
  void trasforma(double, double) override {}
  void copiasu(MatriceSparsa*&) override {}

  // Eigenvalues and squared projections of v / |v| on the eigenvectors.
  void spettro(const std::vector<double>& v, std::vector<double>& e, std::vector<double>& peso) const {
    const double norma2 = Eigen::Map<const Eigen::VectorXd>(v.data(), dim).squaredNorm();
    long o = 0;
    for (const auto& b : blocchi_) {
      Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> es(b);
      const Eigen::VectorXd c = es.eigenvectors().transpose() * Eigen::Map<const Eigen::VectorXd>(v.data() + o, b.rows());
      for (long f = 0; f < b.rows(); ++f) {
        e.push_back(es.eigenvalues()(f));
        peso.push_back(c(f) * c(f) / norma2);
      }
      o += b.rows();
    }
  }

private:
  std::vector<Eigen::MatrixXd> blocchi_;
};

Eigen::MatrixXd simmetricaCasuale(int n, std::mt19937& gen) {
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  Eigen::MatrixXd a(n, n);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i <= j; ++i) a(i, j) = a(j, i) = u(gen);
  return a;
}

std::vector<double> vettoreCasuale(int n, std::mt19937& gen) {
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::vector<double> v(n);
  for (double& x : v) x = u(gen);
  return v;
}

double lorentziane(const std::vector<double>& e, const std::vector<double>& peso, double w, double eps) {
  double s = 0.0;
  for (std::size_t f = 0; f < e.size(); ++f) s += peso[f] * eps / ((w - e[f]) * (w - e[f]) + eps * eps);
  return s;
}

constexpr int kPassi = 250;

}  // namespace

// Chain + continued fraction against the dense spectrum for dimensions up to the
// number of steps; a chain shorter than the steps ends in zeros.
TEST(LanczosSteps, ReproducesDenseSpectrumUpToTheStepCount) {
  for (int dim : {50, 250}) {
    std::mt19937 gen(dim);
    OperatoreDenso H({simmetricaCasuale(dim, gen)});
    const std::vector<double> v = vettoreCasuale(dim, gen);
    std::vector<double> e, peso;
    H.spettro(v, e, peso);

    LanczosSteps steps;
    steps.setMatrice(&H, kPassi);
    steps.setNoOldDiags();
    steps.passeggia(0, kPassi, v.data(), 0);
    ASSERT_EQ(steps.alpha.size(), static_cast<std::size_t>(kPassi));
    ASSERT_EQ(steps.beta.size(), static_cast<std::size_t>(kPassi));
    EXPECT_EQ(steps.beta[dim - 1], 0.0) << dim;
    for (int j = dim; j < kPassi; ++j) ASSERT_TRUE(steps.alpha[j] == 0.0 && steps.beta[j] == 0.0) << dim << " " << j;

    const double lo = e.front() - 1.0, hi = e.back() + 1.0;
    double peggiore = 0.0;
    for (double eps : {0.02, 0.3})
      for (double w = lo; w <= hi; w += (hi - lo) / 2000) {
        const double atteso = lorentziane(e, peso, w, eps);
        const double ottenuto = recscal(steps.alpha.data(), steps.beta.data(), kPassi, w, eps);
        peggiore = std::max(peggiore, std::fabs(ottenuto - atteso) / atteso);
      }
    EXPECT_LT(peggiore, 1e-10) << dim;
  }
}

// A start vector inside an invariant subspace (one 7 x 7 block of a block-diagonal
// operator) closes the chain after 7 levels, in both the reorthogonalised and the
// plain regime.
TEST(LanczosSteps, ChainClosesOnAnInvariantSubspace) {
  for (int dim : {120, 400}) {
    std::mt19937 gen(3 + dim);
    OperatoreDenso H({simmetricaCasuale(7, gen), simmetricaCasuale(dim - 7, gen)});
    std::vector<double> v = vettoreCasuale(dim, gen);
    std::fill(v.begin() + 7, v.end(), 0.0);
    std::vector<double> e, peso;
    H.spettro(v, e, peso);

    LanczosSteps steps;
    steps.setMatrice(&H, kPassi);
    steps.passeggia(0, kPassi, v.data(), 0);
    EXPECT_EQ(steps.beta[6], 0.0) << dim;
    for (int j = 7; j < kPassi; ++j) ASSERT_TRUE(steps.alpha[j] == 0.0 && steps.beta[j] == 0.0) << dim << " " << j;
    for (double w = e.front() - 1; w <= e.back() + 1; w += 0.01) {
      const double atteso = lorentziane(e, peso, w, 0.05);
      EXPECT_NEAR(recscal(steps.alpha.data(), steps.beta.data(), kPassi, w, 0.05), atteso, 1e-10 * atteso);
    }
  }
}

TEST(LanczosSteps, ZeroStartVectorGivesZeroChain) {
  for (int dim : {30, 500}) {
    std::mt19937 gen(dim);
    OperatoreDenso H({simmetricaCasuale(dim, gen)});
    const std::vector<double> zero(dim, 0.0);
    LanczosSteps steps;
    steps.setMatrice(&H, kPassi);
    steps.passeggia(0, kPassi, zero.data(), 0);
    ASSERT_EQ(steps.alpha.size(), static_cast<std::size_t>(kPassi));
    EXPECT_EQ(std::count(steps.alpha.begin(), steps.alpha.end(), 0.0), kPassi);
    EXPECT_EQ(std::count(steps.beta.begin(), steps.beta.end(), 0.0), kPassi);
  }
}

// Dimension well above the step count (plain recurrence): a block-diagonal operator
// of 3000 whose spectrum is known block by block. The broadened spectrum, its peak
// and its area (pi for a normalised start vector) follow the dense computation.
TEST(LanczosSteps, LargeDimensionKeepsPeaksAndArea) {
  std::mt19937 gen(11);
  std::vector<Eigen::MatrixXd> blocchi;
  for (int b = 0; b < 100; ++b) {
    Eigen::MatrixXd m = simmetricaCasuale(30, gen);
    m.diagonal().array() += 0.1 * b;
    blocchi.push_back(m);
  }
  OperatoreDenso H(blocchi);
  ASSERT_EQ(H.dim, 3000);
  std::vector<double> v = vettoreCasuale(H.dim, gen);
  for (int i = 0; i < 30; ++i) v[1500 + i] *= 20.0;  // one block dominates: a clear peak
  std::vector<double> e, peso;
  H.spettro(v, e, peso);
  const double lo = *std::min_element(e.begin(), e.end()) - 40.0;
  const double hi = *std::max_element(e.begin(), e.end()) + 40.0;

  LanczosSteps steps;
  steps.setMatrice(&H, kPassi);
  steps.passeggia(0, kPassi, v.data(), 0);

  const double eps = 0.5, dw = 0.005;
  double area = 0.0, areaDensa = 0.0, massimo = 0.0, peggiore = 0.0, wMax = 0.0, wMaxDenso = 0.0, max2 = 0.0;
  for (double w = lo; w <= hi; w += dw) {
    const double s = recscal(steps.alpha.data(), steps.beta.data(), kPassi, w, eps);
    const double d = lorentziane(e, peso, w, eps);
    area += s * dw;
    areaDensa += d * dw;
    if (s > massimo) massimo = s, wMax = w;
    if (d > max2) max2 = d, wMaxDenso = w;
    peggiore = std::max(peggiore, std::fabs(s - d));
  }
  EXPECT_LT(peggiore, 1e-8 * max2);
  EXPECT_NEAR(wMax, wMaxDenso, dw / 2);
  EXPECT_NEAR(area, areaDensa, 1e-8 * areaDensa);
  EXPECT_NEAR(areaDensa, M_PI, 0.02);  // tails beyond the range are cut
}

// Several chains walked together give the numbers of separate walks, a zero start
// vector included, in both regimes.
TEST(LanczosSteps, BlockWalkEqualsSeparateChains) {
  for (int dim : {40, 600}) {
    std::mt19937 gen(5 * dim);
    OperatoreDenso H({simmetricaCasuale(dim, gen)});
    const std::vector<std::vector<double>> v = {vettoreCasuale(dim, gen), std::vector<double>(dim, 0.0),
                                                vettoreCasuale(dim, gen)};
    const double* inizi[3] = {v[0].data(), v[1].data(), v[2].data()};
    LanczosSteps blocco;
    blocco.setMatrice(&H, kPassi);
    blocco.passeggiaBlocco(kPassi, 3, inizi);
    ASSERT_EQ(blocco.alpha.size(), 3u * kPassi);
    for (int c = 0; c < 3; ++c) {
      LanczosSteps singola;
      singola.setMatrice(&H, kPassi);
      singola.passeggia(0, kPassi, inizi[c], 0);
      EXPECT_TRUE(std::equal(singola.alpha.begin(), singola.alpha.end(), blocco.alphaCatena(c))) << dim << " " << c;
      EXPECT_TRUE(std::equal(singola.beta.begin(), singola.beta.end(), blocco.betaCatena(c))) << dim << " " << c;
    }
    EXPECT_NE(blocco.alphaCatena(0)[0], 0.0);
  }
}
