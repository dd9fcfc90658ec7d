// solveCGSym2menoImag: conjugate gradients on the squared, shifted system
// (A*A + s I) x = r of a symmetric operator A, the solve behind a resolvent's
// imaginary part.
//
// Computes: x by the conjugate-gradient kernel (linalg/conjugate_gradient_kernel.h),
//   applying A twice per iteration (A*A is never formed), from x0, until
//   |r - (A*A + s)x| <= tol |r| or nit iterations, or until the search direction
//   vanishes to working precision (a tol below what rounding allows).
// Requires: A square and symmetric, s > 0 (or A nonsingular) so that A*A + s I is
//   positive definite; x, r and x0 of A.dim entries; x0 may alias x.
// Returns: the iterations made and the relative residual |r - (A*A + s)x| / |r|
//   of the recurrence at the end, which tells a solve that stopped at nit from
//   one that converged. A zero r gives x = 0.
// Throws: std::logic_error if A is not square; std::bad_alloc.
// Cost: per iteration two products and three fused passes over the vectors, on
//   A.threads threads for vectors of 50 000 entries or more; memory 4 dim
//   doubles.
#pragma once

#include "linalg/conjugate_gradient_kernel.h"
#include "sparse/MatriceSparsa.h"

ConjugateGradientOutcome solveCGSym2menoImag(MatriceSparsa& A, double* x, const double* r, double s, double tol,
                                             int nit, const double* x0);
