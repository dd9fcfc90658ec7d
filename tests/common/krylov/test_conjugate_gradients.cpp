// Vector operations and the two conjugate-gradient solves (the operator's own and
// the squared, shifted one) against dense solves.
#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <random>

#include "krylov/conjugate_gradients.h"
#include "linalg/vector_operations.h"
#include "sparse/Sparsa3A.h"

namespace {

TEST(VectorOperations, OperationsMatchEigen) {
  const int n = 37;
  Eigen::VectorXd a = Eigen::VectorXd::Random(n), b = Eigen::VectorXd::Random(n);
  const Eigen::VectorXd a0 = a, b0 = b;
  EXPECT_NEAR(scalare(a.data(), b.data(), n), a0.dot(b0), 1e-14);
  somma(a.data(), b.data(), -1.5, n);
  EXPECT_LT((a - (a0 - 1.5 * b0)).norm(), 1e-15);
  EXPECT_EQ(b, b0);
  normalizza(a.data(), 4.0, n);
  EXPECT_LT((a - (a0 - 1.5 * b0) / 4.0).norm(), 1e-15);
}

// A symmetric, indefinite sparse matrix with its dense twin.
void randomSymmetric(Sparsa3A& m, Eigen::MatrixXd& d, int n) {
  std::mt19937 gen(42);
  std::uniform_int_distribution<int> idx(0, n - 1);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  d = Eigen::MatrixXd::Zero(n, n);
  for (int k = 0; k < 6 * n; ++k) {
    int i = idx(gen), j = idx(gen);
    double v = u(gen);
    m.aggiungiElemento(v, i, j);
    d(i, j) += v;
    if (i != j) {
      m.aggiungiElemento(v, j, i);
      d(j, i) += v;
    }
  }
  m.setShape(n, n);
}

TEST(ConjugateGradients, SquaredShiftedSystemMatchesDenseSolve) {
  const int n = 150;
  Sparsa3A m;
  Eigen::MatrixXd d;
  randomSymmetric(m, d, n);
  m.trasforma(1.0, -0.3);  // the solve acts on the shifted operator, as the resolvent does
  const Eigen::MatrixXd a = d - 0.3 * Eigen::MatrixXd::Identity(n, n);
  const Eigen::VectorXd r = Eigen::VectorXd::Random(n);
  for (double s : {0.5, 1e-2}) {
    const Eigen::MatrixXd k = a * a + s * Eigen::MatrixXd::Identity(n, n);
    const Eigen::VectorXd expected = k.ldlt().solve(r);
    Eigen::VectorXd x = Eigen::VectorXd::Zero(n);
    const int it = solveCGSym2menoImag(m, x.data(), r.data(), s, 1e-12, 10 * n, x.data()).iterations;
    EXPECT_GT(it, 0);
    EXPECT_LE((r - k * x).norm(), 1e-12 * r.norm() * 1.01) << s;
    EXPECT_LT((x - expected).norm(), 1e-8 * expected.norm()) << s;

    // Warm start from the answer: nothing to do. From a nearby point: fewer steps.
    Eigen::VectorXd y = Eigen::VectorXd::Zero(n);
    EXPECT_EQ(solveCGSym2menoImag(m, y.data(), r.data(), s, 1e-6, 10 * n, x.data()).iterations, 0);
    EXPECT_EQ(y, x);
    Eigen::VectorXd z = expected + 1e-5 * Eigen::VectorXd::Random(n);
    const int warmSteps = solveCGSym2menoImag(m, z.data(), r.data(), s, 1e-12, 10 * n, z.data()).iterations;
    EXPECT_LT(warmSteps, it);
    EXPECT_LT((z - expected).norm(), 1e-8 * expected.norm()) << s;
  }
  Eigen::VectorXd x = Eigen::VectorXd::Zero(n);
  const ConjugateGradientOutcome capped = solveCGSym2menoImag(m, x.data(), r.data(), 0.5, 1e-12, 3, x.data());
  EXPECT_EQ(capped.iterations, 3) << "iteration cap";
  const double residual = capped.residual;
  const Eigen::MatrixXd k = a * a + 0.5 * Eigen::MatrixXd::Identity(n, n);
  EXPECT_GT(residual, 1e-12);
  EXPECT_NEAR(residual, (r - k * x).norm() / r.norm(), 1e-10) << "the residual the caller is told";
}

// A tolerance no rounding can meet (a typing slip, 1e-200 for 1e-20): on a small
// system at resonance the residual shrinks until it underflows, and the solve
// must stop when its search direction vanishes, with the accurate answer rather
// than NaN.
TEST(ConjugateGradients, ToleranceBelowRoundingGivesAFiniteAnswer) {
  for (int n : {2, 3, 4, 6})
    for (double s : {1e-2, 1.6e-5}) {
      Sparsa3A m;
      Eigen::MatrixXd d;
      randomSymmetric(m, d, n);
      const double lambda = Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd>(d).eigenvalues()(n / 2);
      m.trasforma(1.0, -lambda);  // at resonance with one level, as the resolvent often is
      const Eigen::MatrixXd a = d - lambda * Eigen::MatrixXd::Identity(n, n);
      const Eigen::MatrixXd k = a * a + s * Eigen::MatrixXd::Identity(n, n);
      const Eigen::VectorXd r = Eigen::VectorXd::Random(n);
      Eigen::VectorXd x = Eigen::VectorXd::Zero(n);
      const double residual = solveCGSym2menoImag(m, x.data(), r.data(), s, 1e-200, 2000, x.data()).residual;
      const Eigen::VectorXd expected = k.ldlt().solve(r);
      EXPECT_TRUE(x.allFinite()) << n << " " << s;
      EXPECT_LT(residual, 1e-10) << n << " " << s;
      EXPECT_LT((x - expected).norm(), 1e-8 * expected.norm()) << n << " " << s;
    }
}

// Above 50 000 rows the solve's vector passes run on all threads: the residual,
// recomputed from two products, meets the tolerance, and one thread gives the
// same solution.
TEST(ConjugateGradients, SquaredShiftedSystemOnAllThreads) {
  const int n = 60000;
  Sparsa3A m;
  std::mt19937 gen(7);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  for (int i = 0; i < n; ++i) {
    m.aggiungiElemento(u(gen), i, i);
    for (int d : {1, 17, 4000})
      if (i + d < n) {
        const double v = 0.3 * u(gen);
        m.aggiungiElemento(v, i, i + d);
        m.aggiungiElemento(v, i + d, i);
      }
  }
  m.setShape(n, n);
  const double s = 0.5;
  const Eigen::VectorXd r = Eigen::VectorXd::Random(n);
  Eigen::VectorXd x = Eigen::VectorXd::Zero(n);
  EXPECT_GT(solveCGSym2menoImag(m, x.data(), r.data(), s, 1e-10, 1000, x.data()).iterations, 0);
  Eigen::VectorXd t(n), k(n);
  m.Moltiplica(t.data(), x.data());
  m.Moltiplica(k.data(), t.data());
  k += s * x;
  EXPECT_LE((r - k).norm(), 1e-10 * r.norm() * 1.01);

  m.threads = 1;
  Eigen::VectorXd y = Eigen::VectorXd::Zero(n);
  solveCGSym2menoImag(m, y.data(), r.data(), s, 1e-10, 1000, y.data());
  EXPECT_LT((x - y).norm(), 1e-8 * x.norm());
}

TEST(ConjugateGradients, PositiveDefiniteOperatorMatchesDenseSolve) {
  const int n = 120;
  Sparsa3A m;
  Eigen::MatrixXd d;
  randomSymmetric(m, d, n);
  m.gohersch();
  const double g = m.goherschMin();
  m.trasforma(1.0, 0.1 - g);  // lowest eigenvalue above 0.1
  const Eigen::MatrixXd a = d + (0.1 - g) * Eigen::MatrixXd::Identity(n, n);
  const Eigen::VectorXd r = Eigen::VectorXd::Random(n);
  Eigen::VectorXd x = Eigen::VectorXd::Zero(n);
  MatriceSparsa& op = m;
  op.solveCGSym(x.data(), r.data(), 1e-12, 10 * n, x.data());
  EXPECT_LT((a * x - r).norm(), 1e-11 * r.norm());
  EXPECT_LT((x - a.ldlt().solve(r)).norm(), 1e-8 * x.norm());
}

// The operator's own solve runs the same kernel as the squared one: with a
// tolerance no rounding can meet it also stops when its search direction
// vanishes, with the accurate answer rather than NaN.
TEST(ConjugateGradients, OperatorSolveWithToleranceBelowRoundingGivesAFiniteAnswer) {
  for (int n : {2, 3, 5}) {
    Sparsa3A m;
    Eigen::MatrixXd d;
    randomSymmetric(m, d, n);
    const double lowest = Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd>(d).eigenvalues()(0);
    m.trasforma(1.0, 0.5 - lowest);  // lowest eigenvalue 0.5
    const Eigen::MatrixXd a = d + (0.5 - lowest) * Eigen::MatrixXd::Identity(n, n);
    const Eigen::VectorXd r = Eigen::VectorXd::Random(n);
    Eigen::VectorXd x = Eigen::VectorXd::Zero(n);
    m.solveCGSym(x.data(), r.data(), 1e-200, 2000, x.data());
    EXPECT_TRUE(x.allFinite()) << n;
    EXPECT_LT((x - a.ldlt().solve(r)).norm(), 1e-10 * x.norm()) << n;
  }
}

// An operator that is only a dense matrix behind the interface (its product
// and its size) serves both solves.
class DenseOperator : public MatriceSparsa {
public:
  explicit DenseOperator(Eigen::MatrixXd a) : a_(std::move(a)) { dim = static_cast<int>(a_.rows()); }
  void Moltiplica(double* out, const double* in) override {
    Eigen::Map<Eigen::VectorXd>(out, dim) = a_ * Eigen::Map<const Eigen::VectorXd>(in, dim);
  }

private:
  Eigen::MatrixXd a_;
};

TEST(ConjugateGradients, BothSolvesNeedOnlyTheOperatorsProduct) {
  const int n = 80;
  Sparsa3A m;
  Eigen::MatrixXd d;
  randomSymmetric(m, d, n);
  DenseOperator op(d);
  const Eigen::VectorXd r = Eigen::VectorXd::Random(n);
  const Eigen::MatrixXd k = d * d + 0.2 * Eigen::MatrixXd::Identity(n, n);
  Eigen::VectorXd x = Eigen::VectorXd::Zero(n);
  const ConjugateGradientOutcome outcome = solveCGSym2menoImag(op, x.data(), r.data(), 0.2, 1e-12, 10 * n, x.data());
  EXPECT_LE(outcome.residual, 1e-12);
  EXPECT_LT((x - k.ldlt().solve(r)).norm(), 1e-8 * x.norm());

  const double lowest = Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd>(d).eigenvalues()(0);
  const Eigen::MatrixXd positive = d + (0.3 - lowest) * Eigen::MatrixXd::Identity(n, n);
  DenseOperator shifted(positive);
  Eigen::VectorXd y = Eigen::VectorXd::Zero(n);
  shifted.solveCGSym(y.data(), r.data(), 1e-12, 10 * n, y.data());
  EXPECT_LT((positive * y - r).norm(), 1e-11 * r.norm());
}

}  // namespace
