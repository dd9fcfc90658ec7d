// The determinant algebra of one transition: the worked example, the rejections,
// and the " res est " diagnostic of a block of two pairs.
#include <gtest/gtest.h>

#include <cmath>

#include "marlin/determinant_algebra.h"
#include "support/test_configurations.h"

using test_support::spinOrbital;

namespace {

struct Outcome {
  int r, dep, fin, Dmz, la, lb, ma;
  int c0[3], c1[3];
};

Outcome transition(const DETERMINANTE& da, const DETERMINANTE& db) {
  Outcome e{};
  int* const corr[2] = {e.c0, e.c1};
  e.r = transizionedipolare(da, db, e.dep, e.fin, corr, e.Dmz, e.la, e.lb, e.ma);
  return e;
}

}  // namespace

TEST(Algebra, WorkedExample) {
  // Radial states (1,0) -> index 0 in A, 1 in B; overlap s between them.
  uMatrix<int> numA(4, 3), numB(4, 3);
  numA(1, 0) = 0; numA(2, 1) = 1;
  numB(1, 0) = 1; numB(3, 2) = 0;
  uMatrix<double> overlaps(2, 2);
  const double s = 0.93;
  overlaps(0, 1) = s;
  overlaps(0, 0) = 0.4; overlaps(1, 0) = 0.2; overlaps(1, 1) = 0.3;  // pairs of unequal l: never read
  for (int signA : {1, -1}) {
    const DETERMINANTE da(signA, {spinOrbital(2, 1, 0, 1), spinOrbital(1, 0, 0, 1), spinOrbital(1, 0, 0, -1)});
    const DETERMINANTE db(-1, {spinOrbital(1, 0, 0, 1), spinOrbital(1, 0, 0, -1), spinOrbital(3, 2, 1, 1)});
    const Outcome e = transition(da, db);
    ASSERT_EQ(e.r, 1);
    EXPECT_EQ(e.c0[0], 3); EXPECT_EQ(e.c0[1], -2);
    EXPECT_EQ(e.c1[0], 2); EXPECT_EQ(e.c1[1], -1);
    EXPECT_EQ(e.dep, 0); EXPECT_EQ(e.fin, 2); EXPECT_EQ(e.Dmz, 1);
    EXPECT_EQ(e.la, 1); EXPECT_EQ(e.lb, 2); EXPECT_EQ(e.ma, 0);
    int* const corr[2] = {const_cast<int*>(e.c0), const_cast<int*>(e.c1)};
    testing::internal::CaptureStdout();
    const double S = scalarefraduedetconduestatirimossi(da, db, corr, overlaps, numA, numB);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_DOUBLE_EQ(S, s * s * signA * -1);
  }
}

TEST(Algebra, PairsThatAreNotLinked) {
  struct Case { DETERMINANTE da, db; };
  const Case cases[] = {
      // identical determinants
      {DETERMINANTE(1, {spinOrbital(2, 1, 0, 1), spinOrbital(1, 0, 0, 1)}), DETERMINANTE(1, {spinOrbital(1, 0, 0, 1), spinOrbital(2, 1, 0, 1)})},
      // two spin-orbitals replaced
      {DETERMINANTE(1, {spinOrbital(2, 1, 0, 1), spinOrbital(2, 1, 1, 1)}), DETERMINANTE(1, {spinOrbital(3, 2, 0, 1), spinOrbital(3, 2, 1, 1)})},
      // equal l (2p -> 3p)
      {DETERMINANTE(1, {spinOrbital(2, 1, 0, 1), spinOrbital(1, 0, 0, 1)}), DETERMINANTE(1, {spinOrbital(1, 0, 0, 1), spinOrbital(3, 1, 0, 1)})},
      // spin flip, mz jump of two: rejected by the total projections
      {DETERMINANTE(1, {spinOrbital(2, 1, 0, 1)}), DETERMINANTE(1, {spinOrbital(3, 2, 0, -1)})},
      {DETERMINANTE(1, {spinOrbital(2, 1, -1, 1)}), DETERMINANTE(1, {spinOrbital(3, 2, 1, 1)})},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(transition(c.da, c.db).r, 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  }
}

TEST(Algebra, OneElectronAndTwoPairBlocks) {
  uMatrix<int> num(3, 2);
  num(1, 0) = 0; num(2, 0) = 1; num(2, 1) = 2;
  uMatrix<double> overlaps(3, 3);
  // 1s/2s overlaps between the two sets: block determinant a d - b c = 0.5.
  overlaps(0, 0) = 1.0; overlaps(0, 1) = 0.5; overlaps(1, 0) = 0.0; overlaps(1, 1) = 0.5;
  int c0[3], c1[3];
  int* const corr[2] = {c0, c1};
  int dep, fin, Dmz, la, lb, ma;

  const DETERMINANTE a1(-1, {spinOrbital(2, 0, 0, 1)}), b1(1, {spinOrbital(2, 1, 1, 1)});
  ASSERT_EQ(transizionedipolare(a1, b1, dep, fin, corr, Dmz, la, lb, ma), 1);
  EXPECT_EQ(scalarefraduedetconduestatirimossi(a1, b1, corr, overlaps, num, num), -1.0);

  // Spectators 1s up and 2s up form one block of two pairs.
  struct Case { std::vector<LIVELLO> a, b; const char* printed; double value; };
  const Case cases[] = {
      {{spinOrbital(1, 0, 0, 1), spinOrbital(2, 0, 0, 1), spinOrbital(2, 1, 0, 1)}, {spinOrbital(1, 0, 0, 1), spinOrbital(2, 0, 0, 1), spinOrbital(3, 2, 0, 1)},
       " res est 0.5\n", 0.5},
      // 2s before 1s in A: one transposition, the running product is -0.5 and printed.
      {{spinOrbital(2, 0, 0, 1), spinOrbital(1, 0, 0, 1), spinOrbital(2, 1, 0, 1)}, {spinOrbital(1, 0, 0, 1), spinOrbital(2, 0, 0, 1), spinOrbital(3, 2, 0, 1)},
       " res est -0.5\n", -0.5},
  };
  for (const Case& c : cases) {
    const DETERMINANTE da(1, c.a), db(1, c.b);
    ASSERT_EQ(transizionedipolare(da, db, dep, fin, corr, Dmz, la, lb, ma), 1);
    EXPECT_GT(c0[0], 0);
    EXPECT_GT(c0[1], 0);  // one block
    testing::internal::CaptureStdout();
    EXPECT_DOUBLE_EQ(scalarefraduedetconduestatirimossi(da, db, corr, overlaps, num, num), c.value);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed);
  }
}
