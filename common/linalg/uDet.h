// uDet: determinant of a square dense matrix by LU factorisation (LAPACK dgetrf).
//
// Expects a square uMatrix<double>; the matrix is left unchanged (a scratch copy
// is factorised). Cost O(n^3) time, O(n^2) memory. Order 0 gives 1.
#pragma once

#include "linalg/uMatrix.h"

double uDet(const uMatrix<double>& a);
