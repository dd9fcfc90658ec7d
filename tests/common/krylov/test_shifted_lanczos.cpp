// Shifted systems from Lanczos chains against dense complex solves: several
// right-hand sides and many shifts, solutions in batches, chains that close, chains
// cut short, and the measured residuals against residuals computed densely.
#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <complex>
#include <random>
#include <vector>

#include "krylov/shifted_lanczos.h"
#include "sparse/Sparsa3A.h"

namespace {

using Complex = std::complex<double>;
using Eigen::MatrixXcd;
using Eigen::MatrixXd;
using Eigen::VectorXcd;
using Eigen::VectorXd;

// A symmetric sparse matrix with its dense twin: a spread diagonal and about
// `perRow` random couplings per row.
void randomSymmetric(Sparsa3A& m, MatrixXd& d, int n, int perRow, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_int_distribution<int> idx(0, n - 1);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  d = MatrixXd::Zero(n, n);
  for (int i = 0; i < n; ++i) d(i, i) = 4.0 * u(gen);
  for (int k = 0; k < perRow * n / 2; ++k) {
    const int i = idx(gen), j = idx(gen);
    if (i == j) continue;
    const double v = 0.5 * u(gen);
    d(i, j) += v;
    d(j, i) += v;
  }
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i)
      if (d(i, j) != 0.0) m.aggiungiElemento(d(i, j), i, j);
  m.setShape(n, n);
}

// |b - (H - s) x| / |b|.
double denseResidual(const MatrixXd& H, const VectorXd& b, Complex s, const VectorXcd& x) {
  return (b.cast<Complex>() - (H.cast<Complex>() * x - s * x)).norm() / b.norm();
}

// (H - s)^-1 b from the eigendecomposition H = V diag(lambda) V^T.
VectorXcd denseSolve(const Eigen::SelfAdjointEigenSolver<MatrixXd>& eig, const VectorXd& b, Complex s) {
  const VectorXd c = eig.eigenvectors().transpose() * b;
  VectorXcd y(c.size());
  for (long i = 0; i < c.size(); ++i) y[i] = c[i] / (eig.eigenvalues()[i] - s);
  return eig.eigenvectors().cast<Complex>() * y;
}

// Solution j of system c from solve()'s layout.
VectorXcd solution(const std::vector<double>& x, long n, int count, int c, int j) {
  VectorXcd v(n);
  const double* re = x.data() + (std::size_t(c) * 2 * count + 2 * std::size_t(j)) * n;
  for (long i = 0; i < n; ++i) v[i] = Complex(re[i], re[n + i]);
  return v;
}

struct Problem {
  int n;
  Sparsa3A H;
  MatrixXd dense;
  std::vector<VectorXd> b;
  std::vector<Complex> shifts;  // count per system, system after system
  int count;

  Problem(int n, int systems, int count, double width, unsigned seed) : n(n), count(count) {
    randomSymmetric(H, dense, n, 6, seed);
    std::mt19937 gen(seed + 1);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    for (int c = 0; c < systems; ++c) {
      b.push_back(VectorXd::NullaryExpr(n, [&]() { return u(gen); }));
      // Real parts across the spectrum and beyond; widths of both signs.
      for (int j = 0; j < count; ++j)
        shifts.push_back(Complex(-6.0 + 12.0 * j / (count - 1) + 0.1 * c, (j % 3 == 2 ? -1 : 1) * width * (1 + j % 2)));
    }
  }
  std::vector<const double*> rhs() const {
    std::vector<const double*> p;
    for (const VectorXd& v : b) p.push_back(v.data());
    return p;
  }
};

// Runs walk and one solve of every shift; returns the solutions (solve's layout).
std::vector<double> solveAll(Problem& p, ShiftedLanczos& s, double tol, std::vector<ShiftedOutcome>& outcome) {
  const int systems = int(p.b.size());
  const std::vector<const double*> b = p.rhs();
  s.walk(systems, b.data(), p.shifts.data(), p.count, tol);
  std::vector<double> x(std::size_t(systems) * 2 * p.count * p.n);
  std::vector<double*> xp;
  for (int c = 0; c < systems; ++c) xp.push_back(x.data() + std::size_t(c) * 2 * p.count * p.n);
  outcome.assign(std::size_t(systems) * p.count, ShiftedOutcome());
  s.solve(systems, b.data(), p.shifts.data(), p.count, tol, xp.data(), p.n, outcome.data());
  return x;
}

struct Case {
  const char* name;
  int n, systems, count;
  double width, tol;
  int maxSteps;
  int minSteps;    // the longest chain walks at least this far (several kept blocks)
  bool converges;  // every shift reaches tol within maxSteps (else at least one does not)
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class Shifted : public ::testing::TestWithParam<Case> {};

// Each solution against the dense complex solve: converged ones to the accuracy
// their residual allows, and the measured residual equal to the dense one.
TEST_P(Shifted, SolutionsMatchDenseSolves) {
  const Case& c = GetParam();
  Problem p(c.n, c.systems, c.count, c.width, 11);
  ShiftedLanczos s(p.H, c.maxSteps);
  std::vector<ShiftedOutcome> outcome;
  const std::vector<double> x = solveAll(p, s, c.tol, outcome);
  const double normH = p.dense.norm();
  const Eigen::SelfAdjointEigenSolver<MatrixXd> eig(p.dense);
  int longest = 0, converged = 0;
  for (int k = 0; k < c.systems; ++k) {
    longest = std::max(longest, s.steps(k));
    for (int j = 0; j < c.count; ++j) {
      const ShiftedOutcome& o = outcome[std::size_t(k) * c.count + j];
      const Complex shift = p.shifts[std::size_t(k) * c.count + j];
      const VectorXcd xs = solution(x, c.n, c.count, k, j);
      const double dense = denseResidual(p.dense, p.b[k], shift, xs);
      EXPECT_NEAR(o.residual, dense, 1e-3 * dense + 1e-15) << "system " << k << " shift " << j;
      if (!o.converged) continue;
      ++converged;
      EXPECT_LE(o.residual, c.tol) << "system " << k << " shift " << j;
      // Forward error within the residual times the conditioning |(H - s)^-1| <= 1 / |Im s|.
      const VectorXcd exact = denseSolve(eig, p.b[k], shift);
      const double bound = c.tol * p.b[k].norm() / std::fabs(shift.imag()) + 1e-12 * normH * exact.norm();
      EXPECT_LE((xs - exact).norm(), bound) << "system " << k << " shift " << j;
    }
  }
  EXPECT_GE(longest, c.minSteps);
  if (c.converges) {
    EXPECT_EQ(converged, c.systems * c.count);
    EXPECT_LT(longest, c.maxSteps);
  } else {
    EXPECT_LT(converged, c.systems * c.count);
    EXPECT_EQ(longest, c.maxSteps);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Shifted,
    ::testing::Values(
        // Narrow widths need chains well beyond one kept block of levels.
        Case{"narrow_widths_three_systems", 400, 3, 25, 0.02, 1e-10, 5000, 100, true},
        Case{"wide_widths_eight_systems", 300, 8, 9, 0.5, 1e-12, 5000, 33, true},
        // More steps than the dimension: the chain closes or converges within it.
        Case{"small_space", 12, 2, 7, 0.05, 1e-12, 200, 1, true},
        Case{"cut_short", 300, 2, 6, 0.01, 1e-10, 40, 40, false}),
    [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

// Solutions in batches of shifts (and in another order) equal, bit for bit, those of
// one solve of every shift: the regenerated levels do not depend on the batch.
TEST(ShiftedLanczos, BatchesGiveTheSameBits) {
  Problem p(350, 2, 12, 0.03, 5);
  ShiftedLanczos s(p.H, 5000);
  std::vector<ShiftedOutcome> outcome;
  const std::vector<double> all = solveAll(p, s, 1e-9, outcome);
  const std::vector<const double*> b = p.rhs();
  const int half = p.count / 2;
  for (int first : {half, 0}) {
    std::vector<Complex> shifts;
    for (int c = 0; c < 2; ++c)
      for (int j = first; j < first + half; ++j) shifts.push_back(p.shifts[std::size_t(c) * p.count + j]);
    std::vector<double> x(2 * 2 * std::size_t(half) * p.n);
    double* xp[2] = {x.data(), x.data() + 2 * std::size_t(half) * p.n};
    std::vector<ShiftedOutcome> o(2 * std::size_t(half));
    s.solve(2, b.data(), shifts.data(), half, 1e-9, xp, p.n, o.data());
    for (int c = 0; c < 2; ++c)
      for (int j = 0; j < half; ++j) {
        EXPECT_EQ(solution(x, p.n, half, c, j), solution(all, p.n, p.count, c, first + j)) << c << " " << j;
        EXPECT_EQ(o[std::size_t(c) * half + j].residual, outcome[std::size_t(c) * p.count + first + j].residual);
      }
  }
}

// A zero right-hand side gives zero solutions, and a real shift meeting an exact
// eigenvalue of the chain (a 1 x 1 operator) is reported not converged.
TEST(ShiftedLanczos, ZeroRightHandSideAndZeroPivot) {
  Sparsa3A H;
  H.aggiungiElemento(2.0, 0, 0);
  H.setShape(1, 1);
  ShiftedLanczos s(H, 10);
  const double zero = 0.0, one = 1.0;
  const Complex shifts[2] = {Complex(2.0, 0.0), Complex(1.0, 0.5)};
  const double* b[2] = {&zero, &one};
  s.walk(2, b, shifts, 1, 1e-10);
  EXPECT_TRUE(s.closed(0));
  std::vector<double> x(4, 7.0);
  double* xp[2] = {x.data(), x.data() + 2};
  // System 0: b = 0 at shift 2; system 1: b = 1 at shift 2 + 0i, a zero pivot.
  const Complex solveShifts[2] = {Complex(2.0, 0.0), Complex(2.0, 0.0)};
  ShiftedOutcome o[2];
  s.solve(2, b, solveShifts, 1, 1e-10, xp, 1, o);
  EXPECT_EQ(x[0], 0.0);
  EXPECT_EQ(x[1], 0.0);
  EXPECT_TRUE(o[0].converged);
  EXPECT_EQ(o[0].residual, 0.0);
  EXPECT_FALSE(o[1].converged);
  // And at 1 + 0.5i the same chain gives 1 / (2 - 1 - 0.5i) exactly.
  s.solve(2, b, shifts, 1, 1e-10, xp, 1, o);
  EXPECT_NEAR(x[2], 0.8, 1e-15);
  EXPECT_NEAR(x[3], 0.4, 1e-15);
  EXPECT_LE(o[1].residual, 1e-15);
}

TEST(ShiftedLanczos, BadArgumentsAreRefused) {
  Problem p(20, 1, 3, 0.1, 2);
  ShiftedLanczos s(p.H, 100);
  const std::vector<const double*> b = p.rhs();
  EXPECT_THROW(ShiftedLanczos(p.H, 0), std::invalid_argument);
  EXPECT_THROW(s.walk(0, b.data(), p.shifts.data(), 3, 1e-8), std::invalid_argument);
  EXPECT_THROW(s.walk(9, b.data(), p.shifts.data(), 3, 1e-8), std::invalid_argument);
  EXPECT_THROW(s.walk(1, b.data(), p.shifts.data(), 3, 1.0), std::invalid_argument);
  EXPECT_THROW(s.walk(1, b.data(), p.shifts.data(), -1, 1e-8), std::invalid_argument);
  s.walk(1, b.data(), p.shifts.data(), 3, 1e-8);
  std::vector<double> x(6 * 20);
  double* xp[2] = {x.data(), x.data()};
  ShiftedOutcome o[6];
  EXPECT_THROW(s.solve(2, b.data(), p.shifts.data(), 3, 1e-8, xp, 20, o), std::invalid_argument);
  EXPECT_THROW(s.solve(1, b.data(), p.shifts.data(), 3, 1e-8, xp, 19, o), std::invalid_argument);
}

}  // namespace
