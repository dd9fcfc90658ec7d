// The intermediate states of a whole map against dense complex solves and against
// the conjugate-gradient solve of one energy alone: shared chains, every state and
// polarisation, two groups of chains, energies in batches, and chains cut short.
#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <algorithm>
#include <complex>
#include <random>
#include <vector>

#include "pelican/statointermedio.h"
#include "support/kramers_heisenberg.h"

namespace {

using Complex = std::complex<double>;
using Eigen::VectorXcd;
using pelican::Absorption;
using pelican::IntermediateStates;
using test_support::MatrixXd;
using test_support::VectorXd;

void store(Sparsa3A& m, const MatrixXd& d) {
  for (long j = 0; j < d.cols(); ++j)
    for (long i = 0; i < d.rows(); ++i)
      if (d(i, j) != 0.0) m.aggiungiElemento(d(i, j), int(i), int(j));
  m.setShape(d.rows(), d.cols());
}

// A random intermediate Hamiltonian (n1), three absorption dipoles (n1 x n0), the
// ground pairs of a random ground Hamiltonian, every one of them accepted.
struct System {
  MatrixXd hex, dipoles[3];
  Sparsa3A Hex, absorptionDipoles[3];
  Linear_Interpolation<double, double> widths;
  uMatrix<double> eVal, eVect;
  std::vector<AcceptedState> states;
  std::vector<double> energies;

  System(int n0, int n1, int npi) {
    std::mt19937 g(3);
    hex = test_support::randomSymmetric(n1, 0.1, 0.8, 0.3, g);
    store(Hex, hex);
    for (int p = 0; p < 3; ++p) {
      dipoles[p] = test_support::randomRectangular(n1, n0, 0.3, g);
      store(absorptionDipoles[p], dipoles[p]);
    }
    widths.x = {-0.5, 0.5, 1.0};
    widths.f = {0.04, 0.07, 0.15};
    widths.DIM = 3;
    const Eigen::SelfAdjointEigenSolver<MatrixXd> ground(test_support::randomSymmetric(n0, 0.3, 0.8, 0.0, g));
    eVal.resize(n0, 1);
    eVect.resize(n0, n0);
    for (int k = 0; k < n0; ++k) {
      eVal(k, 0) = ground.eigenvalues()[k];
      for (int i = 0; i < n0; ++i) eVect(i, k) = ground.eigenvectors()(i, k);
      states.push_back({k, 1.0 / n0});
    }
    for (int j = 0; j < npi; ++j) energies.push_back(-0.8 + 2.0 * j / (npi - 1));
  }

  Absorption absorption(int nit, double tol) { return Absorption{absorptionDipoles, Hex, widths, nit, tol}; }

  VectorXd rightHandSide(int s, int p) const {
    VectorXd v(eVect.rows());
    for (int i = 0; i < eVect.rows(); ++i) v[i] = eVect(i, states[std::size_t(s)].k);
    return dipoles[p == 0 ? 0 : 2] * v;
  }
  Complex shift(int s, int j) const {
    const double ene = energies[std::size_t(j)];
    return {eVal(states[std::size_t(s)].k, 0) + ene, widths(ene)};
  }
  // (Hex - s)^-1 b from the eigendecomposition of Hex.
  VectorXcd dense(const Eigen::SelfAdjointEigenSolver<MatrixXd>& eig, int s, int p, int j) const {
    const VectorXd c = eig.eigenvectors().transpose() * rightHandSide(s, p);
    VectorXcd y(c.size());
    for (long i = 0; i < c.size(); ++i) y[i] = c[i] / (eig.eigenvalues()[i] - shift(s, j));
    return eig.eigenvectors().cast<Complex>() * y;
  }
  double residual(int s, int p, int j, const VectorXcd& psi) const {
    const VectorXd b = rightHandSide(s, p);
    return (b.cast<Complex>() - (hex.cast<Complex>() * psi - shift(s, j) * psi)).norm() / b.norm();
  }
};

VectorXcd psiOf(const IntermediateStates& m, int s, int p, int j, long n) {
  VectorXcd v(n);
  for (long i = 0; i < n; ++i) v[i] = Complex(m.psiRe(s, p, j)[i], m.psiIm(s, p, j)[i]);
  return v;
}

struct Case {
  const char* name;
  int states;         // accepted states: five make two groups of chains
  double batchBytes;  // small: one energy per batch
  int nit;
  bool converges;     // nit lets the shared chains reach tol (else every solution is solved again)
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class Intermediate : public ::testing::TestWithParam<Case> {};

TEST_P(Intermediate, StatesMatchDenseAndOneEnergySolves) {
  const Case& c = GetParam();
  const int n1 = 160, npi = 7;
  const double tol = 1e-10;
  System sys(c.states, n1, npi);
  const Absorption a = sys.absorption(c.nit, tol);
  IntermediateStates m(a, sys.states, sys.eVal, sys.eVect, sys.energies, c.batchBytes);
  const Eigen::SelfAdjointEigenSolver<MatrixXd> eig(sys.hex);
  if (c.batchBytes < 1e3) EXPECT_EQ(m.batch(), 1);
  else EXPECT_EQ(m.batch(), npi);

  for (int first = 0; first < npi; first += m.batch()) {
    const int count = std::min(m.batch(), npi - first);
    m.statointermedio(first, count);
    for (int s = 0; s < c.states; ++s)
      for (int p = 0; p < 2; ++p)
        for (int j = 0; j < count; ++j) {
          const VectorXcd psi = psiOf(m, s, p, j, n1);
          const double r = sys.residual(s, p, first + j, psi);
          EXPECT_NEAR(m.residual(s, p, j), r, 1e-4 * r) << s << " " << p << " " << first + j;
          if (!c.converges) {
            EXPECT_GT(m.residual(s, p, j), tol);
            continue;
          }
          EXPECT_LE(r, tol * 1.01);
          const VectorXcd exact = sys.dense(eig, s, p, first + j);
          // A residual bounds the error through |(Hex - s)^-1| <= 1 / Im s.
          const double perResidual = sys.rightHandSide(s, p).norm() / sys.shift(s, first + j).imag();
          const double bound = r * perResidual;
          EXPECT_LE((psi - exact).norm(), 1.01 * bound + 1e-13 * exact.norm());
          // The same state from the solve of this energy alone.
          std::vector<double> re(n1), im(n1, 0.0);
          const VectorXd b = sys.rightHandSide(s, p);
          const double rAlone = resolventByConjugateGradients(a, b.data(), sys.eVal(s, 0), sys.energies[std::size_t(first + j)],
                                                              re.data(), im.data());
          ASSERT_LE(rAlone, tol);
          VectorXcd alone(n1);
          for (int i = 0; i < n1; ++i) alone[i] = Complex(re[std::size_t(i)], im[std::size_t(i)]);
          EXPECT_LE((psi - alone).norm(), 1.01 * (r + rAlone) * perResidual + 1e-13 * exact.norm());
        }
  }
  EXPECT_EQ(m.fallbacks(), c.converges ? 0 : 2L * c.states * npi);
}

INSTANTIATE_TEST_SUITE_P(Cases, Intermediate,
                         ::testing::Values(Case{"one_batch", 2, IntermediateStates::kBatchBytes, 20000, true},
                                           Case{"two_groups_one_energy_per_batch", 5, 1.0, 20000, true},
                                           Case{"chains_cut_short", 2, IntermediateStates::kBatchBytes, 4, false}),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

}  // namespace
