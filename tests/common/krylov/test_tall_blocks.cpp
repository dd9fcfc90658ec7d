#include <gtest/gtest.h>

#include <Eigen/Dense>

#include "krylov/tall_blocks.h"

namespace {

// The slice kernels and the threaded passes against Eigen's dense products, on
// views with an outer stride, with row counts on both sides of a slice
// boundary and column counts around the groups of four.
TEST(TallBlocks, ProductsMatchDenseProducts) {
  for (long n : {1L, kSliceRows - 1, kSliceRows, 2 * kSliceRows + 7, 5000L})
    for (int a : {0, 1, 3, 4, 5, 9})
      for (int b : {1, 4, 7}) {
        const Eigen::MatrixXd big = Eigen::MatrixXd::Random(n + 3, a + b + 2);
        const auto A = big.block(1, 1, n, a);
        const auto B = big.block(2, a + 2, n, b);
        const Eigen::MatrixXd S = Eigen::MatrixXd::Random(a, b);
        const double tol = 1e-13 * (1.0 + double(n));

        EXPECT_LT((transposedProducts(A, B) - A.transpose() * B).norm(), tol) << n << " " << a << " " << b;
        const Eigen::MatrixXd AS = A * S;
        EXPECT_LT((combine(A, S) - AS).norm(), tol) << n << " " << a << " " << b;

        Eigen::MatrixXd C = Eigen::MatrixXd::Ones(a, b);
        addProducts(A, B, C);
        EXPECT_LT((C - (Eigen::MatrixXd::Ones(a, b) + A.transpose() * B)).norm(), tol);
        Eigen::MatrixXd T = Eigen::MatrixXd::Ones(n, b);
        addCombination(A, S, T);
        EXPECT_LT((T - (Eigen::MatrixXd::Ones(n, b) + AS)).norm(), tol);
      }
}

}  // namespace
