// uDet: the determinant of a square dense matrix.
//
// Computes: det(a) from the LU factorisation with partial pivoting (LAPACK
//   dgetrf) of a scratch copy: the product of U's diagonal, its sign flipped for
//   every row exchange.
// Requires: a square uMatrix<double>; it is left unchanged.
// Returns: the determinant; 0 for an exactly singular matrix, 1 for order 0.
// Throws: std::bad_alloc.
// Cost: O(n^3) time, O(n^2) memory.
#pragma once

#include "linalg/uMatrix.h"

double uDet(const uMatrix<double>& a);
