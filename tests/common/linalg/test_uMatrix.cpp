/*
 * Tests a column-major matrix with bounds-checked element access, the reference-counted store
 * under it, an array that store must not free, and the determinant, on values small enough to
 * check by hand.
 */
#include <gtest/gtest.h>

#include "linalg/uDet.h"
#include "linalg/uMatrix.h"

TEST(uMatrix, EmptyMatrixOwnsAStoreAndHasNoElements) {
  uMatrix<double> m;
  EXPECT_EQ(m.rows(), 0);
  EXPECT_EQ(m.columns(), 0);
  EXPECT_NE(m.address(), nullptr);
  EXPECT_EQ(m.VectStorage.Storage->RefCount, 1u);
}

TEST(uMatrix, SizedConstructorZeroFillsColumnMajor) {
  uMatrix<double> m(2, 3);
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 2; ++i) EXPECT_EQ(m(i, j), 0.0);
  m(1, 2) = 7.0;
  // With two rows, element (1,2) lies at offset 1 + 2 * 2 = 5, the last of the six.
  EXPECT_EQ(m.address()[1 + 2 * 2], 7.0);
  EXPECT_EQ(&m(1, 2), m.address() + 1 + 2 * m.rows());
}

TEST(uMatrix, ResizeToZeroByOneIsValid) {
  uMatrix<int> m;
  m.resize(0, 1);
  EXPECT_EQ(m.rows(), 0);
  EXPECT_EQ(m.columns(), 1);
  EXPECT_NE(m.address(), nullptr);
}

TEST(uMatrixDeath, BoundsErrorNamesElementAndShape) {
  uMatrix<double> empty;
  EXPECT_DEATH(empty(0, 0), "Bounds error in uMatrix::operator\\(\\): element \\(0,0\\) in a 0x0 matrix");
  uMatrix<double> col(3, 1);
  EXPECT_DEATH(col(3, 0), "element \\(3,0\\) in a 3x1 matrix");
  EXPECT_DEATH(col(0, -1), "element \\(0,-1\\) in a 3x1 matrix");
  EXPECT_DEATH(col(-1, 0), "element \\(-1,0\\) in a 3x1 matrix");
  col(2, 0) = 1.0;
  EXPECT_EQ(col(2, 0), 1.0);
}

TEST(uVector, StoreNotOwnedIsNotFreed) {
  static double outside[4] = {1, 2, 3, 4};
  {
    uVector<double> v(0);
    // The store's first array is freed by hand because the pointer to it is overwritten next; the
    // flag then keeps the destructor from calling delete[] on a static array.
    delete[] v.Storage->s;
    v.Storage->s = outside;
    v.Storage->M = 4;
    v.Storage->noDestructorDelete = 1;
  }
  EXPECT_EQ(outside[3], 4.0);  // still readable: the array was left alone
}

TEST(uDet, MatchesClosedFormsAndLeavesMatrixUnchanged) {
  uMatrix<double> a(2, 2);
  a(0, 0) = 3; a(0, 1) = 1; a(1, 0) = 2; a(1, 1) = 4;
  EXPECT_NEAR(uDet(a), 10.0, 1e-14);
  EXPECT_EQ(a(1, 0), 2.0);
  // A row swap is needed by the pivoting: the sign must still come out right.
  uMatrix<double> p(3, 3);
  // Exchanging rows 0 and 1 gives the diagonal 1, 1, 2 with product 2, and the single exchange
  // makes it -2.
  p(0, 1) = 1; p(1, 0) = 1; p(2, 2) = 2;
  EXPECT_NEAR(uDet(p), -2.0, 1e-14);
  uMatrix<double> s(2, 2);
  s(0, 0) = 1; s(0, 1) = 2; s(1, 0) = 2; s(1, 1) = 4;
  EXPECT_NEAR(uDet(s), 0.0, 1e-14);
}
