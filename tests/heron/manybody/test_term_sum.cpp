// The sum of term matrices: each entry is its terms' values added in the order
// of the list (scale and shift of each included), exactly as the values are
// added by hand in that order, and the shape is the largest of the terms'.
#include <gtest/gtest.h>

#include <random>

#include "heron/manybody/term_matrices.h"

TEST(SumTerms, AddsEachEntryInTheOrderOfTheList) {
  constexpr int n = 40;
  std::mt19937 gen(3);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::uniform_int_distribution<int> at(0, n - 1);
  Sparsa3A terms[3];
  double dense[3][n][n] = {};
  bool stored[3][n][n] = {};
  for (int t = 0; t < 3; ++t) {
    for (int k = 0; k < 300; ++k) {
      const int i = at(gen), j = at(gen);
      const double v = u(gen);
      terms[t].aggiungiElemento(v, i, j);
      dense[t][i][j] += v;
      stored[t][i][j] = true;
    }
    terms[t].setShape(n, n);
  }
  terms[1].trasforma(0.5, 0.0);  // scales of powers of two: each product exact
  terms[2].trasforma(2.0, -0.25);  // a shift: on every diagonal position
  Sparsa3A total;
  sumTerms({&terms[0], &terms[1], &terms[2]}, total);
  ASSERT_EQ(total.rows(), n);
  ASSERT_EQ(total.cols(), n);
  long expectedEntries = 0;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      double sum = 0.0;
      bool any = false;
      const double scale[3] = {1.0, 0.5, 2.0};
      for (int t = 0; t < 3; ++t) {
        if (stored[t][i][j]) {
          sum = any ? sum + scale[t] * dense[t][i][j] : scale[t] * dense[t][i][j];
          any = true;
        }
        if (t == 2 && i == j) {
          sum = any ? sum + -0.25 : -0.25;
          any = true;
        }
      }
      if (any) ++expectedEntries;
      EXPECT_EQ(total.element(i, j), sum) << i << " " << j;
    }
  EXPECT_EQ(total.nnz(), expectedEntries);
}
