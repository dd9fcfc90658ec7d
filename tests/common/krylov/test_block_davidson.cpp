// Block Davidson on an operator that is only a dense matrix behind the operator
// interface (its product and its size), against Eigen's dense eigendecomposition:
// the window's pairs, the pairs beyond those already found, and a block too small
// for its window.
#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <algorithm>
#include <limits>
#include <random>
#include <stdexcept>
#include <vector>

#include "krylov/block_davidson.h"

namespace {

class DenseSymmetric : public MatriceSparsa {
public:
  explicit DenseSymmetric(Eigen::MatrixXd a) : a_(std::move(a)) { dim = static_cast<int>(a_.rows()); }
  void Moltiplica(double* out, const double* in) override {
    Eigen::Map<Eigen::VectorXd>(out, dim) = a_ * Eigen::Map<const Eigen::VectorXd>(in, dim);
  }
  const Eigen::MatrixXd& matrix() const { return a_; }

private:
  Eigen::MatrixXd a_;
};

// More rows than one slice of the solver's dense passes (kSliceRows), so that
// those passes take blocks at an offset.
constexpr int kDim = 1100;
constexpr double kTolerance = 1e-9;
constexpr double kDegenerate = 1e-8;

// A symmetric matrix whose diagonal carries the spectrum, as in a determinant
// basis: diagonal entries 0.05 apart in shuffled order, weak random couplings.
Eigen::MatrixXd diagonallyDominant() {
  std::mt19937 gen(5);
  std::uniform_real_distribution<double> u(-0.01, 0.01);
  std::vector<int> order(kDim);
  for (int i = 0; i < kDim; ++i) order[i] = i;
  std::shuffle(order.begin(), order.end(), gen);
  Eigen::MatrixXd a(kDim, kDim);
  for (int j = 0; j < kDim; ++j) {
    a(j, j) = 0.05 * order[j];
    for (int i = 0; i < j; ++i) a(i, j) = a(j, i) = u(gen);
  }
  return a;
}

struct Reference {
  DenseSymmetric H{diagonallyDominant()};
  Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> es{H.matrix()};
  Eigen::VectorXd diagonal = H.matrix().diagonal();
  double width = es.eigenvalues().maxCoeff() - es.eigenvalues().minCoeff();

  // A window reaching from the lowest energy known to halfway between
  // eigenvalues `last` and `last + 1`.
  DavidsonWindow window(int last, double e0, double highest) const {
    const Eigen::VectorXd& ev = es.eigenvalues();
    return {e0, 0.5 * (ev(last) + ev(last + 1)) - ev(0), highest, kDegenerate};
  }
};

// The pairs are eigenpairs of H with the eigenvalues first .. first + count - 1,
// orthonormal and orthogonal to V.
void expectEigenpairs(const Reference& ref, const DavidsonPairs& pairs, int first, int count,
                      const Eigen::MatrixXd& V) {
  ASSERT_EQ(pairs.values.size(), count);
  ASSERT_EQ(pairs.vectors.cols(), count);
  const Eigen::MatrixXd& a = ref.H.matrix();
  for (int k = 0; k < count; ++k) {
    EXPECT_NEAR(pairs.values(k), ref.es.eigenvalues()(first + k), 1e-10) << k;
    const Eigen::VectorXd x = pairs.vectors.col(k);
    EXPECT_LE((a * x - pairs.values(k) * x).norm(), kTolerance * 1.0001) << k;
  }
  const Eigen::MatrixXd gram = pairs.vectors.transpose() * pairs.vectors;
  EXPECT_LT((gram - Eigen::MatrixXd::Identity(count, count)).cwiseAbs().maxCoeff(), 1e-12);
  if (V.cols() > 0) EXPECT_LT((V.transpose() * pairs.vectors).cwiseAbs().maxCoeff(), 1e-12);
  EXPECT_GT(pairs.products, 0);
}

constexpr double kInf = std::numeric_limits<double>::infinity();

// One operator and its decomposition for all the tests (the decomposition is
// the slow part).
Reference& reference() {
  static Reference ref;
  return ref;
}

}  // namespace

TEST(BlockDavidson, FindsTheWindowOfADenseOperator) {
  Reference& ref = reference();
  const Eigen::MatrixXd none(kDim, 0);
  const DavidsonPairs pairs =
      blockDavidson(ref.H, ref.diagonal, ref.width, none, 4, kTolerance, ref.window(2, kInf, -kInf), 1);
  EXPECT_TRUE(pairs.complete);
  expectEigenpairs(ref, pairs, 0, 3, none);
}

TEST(BlockDavidson, FindsThePairsBeyondThoseAlreadyFound) {
  Reference& ref = reference();
  const Eigen::MatrixXd V = ref.es.eigenvectors().leftCols(3);
  const Eigen::VectorXd& ev = ref.es.eigenvalues();
  const DavidsonPairs pairs =
      blockDavidson(ref.H, ref.diagonal, ref.width, V, 4, kTolerance, ref.window(4, ev(0), ev(2)), 2);
  EXPECT_TRUE(pairs.complete);
  expectEigenpairs(ref, pairs, 3, 2, V);
}

TEST(BlockDavidson, ABlockFilledByTheWindowIsReturnedIncomplete) {
  Reference& ref = reference();
  const Eigen::MatrixXd none(kDim, 0);
  const DavidsonPairs pairs =
      blockDavidson(ref.H, ref.diagonal, ref.width, none, 2, kTolerance, ref.window(4, kInf, -kInf), 3);
  EXPECT_FALSE(pairs.complete);
  expectEigenpairs(ref, pairs, 0, 2, none);
}

TEST(BlockDavidson, RefusesABlockWithoutRoom) {
  Reference& ref = reference();
  const Eigen::MatrixXd none(kDim, 0);
  for (int nev : {0, kDim / 2 + 1})
    EXPECT_THROW(blockDavidson(ref.H, ref.diagonal, ref.width, none, nev, kTolerance, ref.window(2, kInf, -kInf), 1),
                 std::invalid_argument)
        << nev;
}
