// The Wigner 3j symbol: published values, the closed form of (j1 j2 j3; 0 0 0),
// permutation and reflection symmetries, and orthogonality, both inside the table
// (momenta <= 4) and beyond it (Racah formula).
#include <gtest/gtest.h>

#include <cmath>

#include "atomic/Atomo_sferico.h"

namespace {

const Wignercoef& W = Atomo_sferico::trej;

double factorial(int n) { return std::tgamma(n + 1.0); }

// (j1 j2 j3; 0 0 0) by its own closed form: zero for odd J = j1+j2+j3, otherwise
// (-1)^g sqrt((J-2j1)!(J-2j2)!(J-2j3)!/(J+1)!) g!/((g-j1)!(g-j2)!(g-j3)!), g = J/2.
double threeJZeroM(int j1, int j2, int j3) {
  const int J = j1 + j2 + j3;
  if (J % 2 != 0 || j3 < std::abs(j1 - j2) || j3 > j1 + j2) return 0.0;
  const int g = J / 2;
  const double v = std::sqrt(factorial(J - 2 * j1) * factorial(J - 2 * j2) * factorial(J - 2 * j3) / factorial(J + 1)) *
                   factorial(g) / (factorial(g - j1) * factorial(g - j2) * factorial(g - j3));
  return g % 2 == 0 ? v : -v;
}

}  // namespace

TEST(ThreeJ, PublishedValues) {
  struct Case { int j1, j2, j3, m1, m2, m3; double value; };
  const Case cases[] = {
      {1, 1, 2, 0, 0, 0, std::sqrt(2.0 / 15)},  {2, 2, 2, 0, 0, 0, -std::sqrt(2.0 / 35)},
      {2, 2, 4, 0, 0, 0, 0.239046},             {1, 2, 3, 0, 0, 0, -std::sqrt(3.0 / 35)},
      {2, 1, 1, -1, 1, 0, -std::sqrt(0.1)},     {2, 1, 1, 0, 0, 0, std::sqrt(2.0 / 15)},
      {1, 1, 0, 1, -1, 0, 1 / std::sqrt(3.0)},  {0, 0, 0, 0, 0, 0, 1.0},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(W(c.j1, c.j2, c.j3, c.m1, c.m2, c.m3), c.value, 1e-6)
        << c.j1 << c.j2 << c.j3 << " " << c.m1 << c.m2 << c.m3;
}

TEST(ThreeJ, ZeroProjectionsMatchClosedFormUpToLargeMomenta) {
  for (int j1 = 0; j1 <= 12; ++j1)
    for (int j2 = 0; j2 <= 12; ++j2)
      for (int j3 = 0; j3 <= 24; ++j3)
        ASSERT_NEAR(W(j1, j2, j3, 0, 0, 0), threeJZeroM(j1, j2, j3), 1e-12) << j1 << " " << j2 << " " << j3;
}

TEST(ThreeJ, SelectionRulesGiveZero) {
  EXPECT_EQ(W(1, 1, 3, 0, 0, 0), 0.0);   // triangle
  EXPECT_EQ(W(1, 1, 1, 1, 0, 0), 0.0);   // m1 + m2 + m3 != 0
  EXPECT_EQ(W(1, 2, 2, 2, -2, 0), 0.0);  // |m1| > j1
  EXPECT_EQ(W(7, 7, 9, 8, -8, 0), 0.0);  // |m| > j beyond the table
  EXPECT_EQ(W(-1, 1, 1, 0, 0, 0), 0.0);
}

TEST(ThreeJ, PermutationAndReflectionSymmetries) {
  for (int j1 = 0; j1 <= 5; ++j1)
    for (int j2 = 0; j2 <= 5; ++j2)
      for (int j3 = std::abs(j1 - j2); j3 <= j1 + j2; ++j3)
        for (int m1 = -j1; m1 <= j1; ++m1)
          for (int m2 = -j2; m2 <= j2; ++m2) {
            const int m3 = -m1 - m2;
            if (std::abs(m3) > j3) continue;
            const double v = W(j1, j2, j3, m1, m2, m3);
            const double phase = (j1 + j2 + j3) % 2 == 0 ? 1.0 : -1.0;
            ASSERT_NEAR(W(j2, j3, j1, m2, m3, m1), v, 1e-13);          // cyclic
            ASSERT_NEAR(W(j2, j1, j3, m2, m1, m3), phase * v, 1e-13);   // odd permutation
            ASSERT_NEAR(W(j1, j2, j3, -m1, -m2, -m3), phase * v, 1e-13); // reflection
          }
}

TEST(ThreeJ, Orthogonality) {
  // sum over m1, m2 of (2 j3 + 1) (j1 j2 j3; m1 m2 m3)(j1 j2 j3'; m1 m2 m3') = delta delta.
  const int pairs[][2] = {{1, 1}, {1, 2}, {2, 3}, {3, 4}, {5, 6}};
  for (const auto& c : pairs) {
    const int j1 = c[0], j2 = c[1];
    for (int j3 = j2 - j1; j3 <= j1 + j2; ++j3)
      for (int k3 = j2 - j1; k3 <= j1 + j2; ++k3)
        for (int m3 = -std::min(j3, k3); m3 <= std::min(j3, k3); ++m3) {
          double s = 0.0;
          for (int m1 = -j1; m1 <= j1; ++m1) {
            const int m2 = -m1 - m3;
            if (std::abs(m2) > j2) continue;
            s += (2 * j3 + 1) * W(j1, j2, j3, m1, m2, m3) * W(j1, j2, k3, m1, m2, m3);
          }
          ASSERT_NEAR(s, j3 == k3 ? 1.0 : 0.0, 1e-12) << j1 << j2 << j3 << k3 << m3;
        }
  }
}
