// conjugateGradients: the one conjugate-gradient iteration of the suite, for a
// symmetric positive-definite linear map K given as a function.
//
// Computes: x with K x = r, starting from x0, by the conjugate-gradient
//   recurrence, until |r - K x| <= tol |r| (the recurrence's residual) or nit
//   iterations. It also stops when the search direction p has p . K p <= 0 or not
//   finite, which for a positive-definite K means p vanished to working precision
//   (a tol below what rounding allows): there is no step left, and taking one
//   would fill x with NaN.
// Requires: x and r (and x0) of n entries; x0 may alias x. apply(v, out) writes
//   out = K v for v and out of n entries and returns v . out; it is called with
//   the kernel's own work vectors.
// Returns: the iterations made and the relative residual |r - K x| / |r| of the
//   recurrence at the end, so that a caller can tell a solve that stopped at nit
//   from one that converged. A zero r gives x = 0, 0 iterations, residual 0.
// Throws: std::bad_alloc if the work vectors cannot be had; whatever apply throws.
// Cost: one apply and three fused passes over the vectors per iteration; memory
//   3 n doubles (on huge pages where the system has them). Vectors of 50 000
//   entries or more are swept by `threads` threads (cgThreads).
#pragma once

#include <functional>

struct ConjugateGradientOutcome {
  int iterations = 0;
  double residual = 0.0;
};

// out = K v, returns v . out.
using SymmetricMap = std::function<double(const double* v, double* out)>;

ConjugateGradientOutcome conjugateGradients(long n, int threads, const SymmetricMap& apply, double* x,
                                            const double* r, double tol, int nit, const double* x0);

// Threads the kernel gives a pass over vectors of n entries: 1 below 50 000
// entries, else max(threads, 1). An apply that sums a dot product uses the same
// count, so that a solve repeats bit for bit on the same machine.
int cgThreads(long n, int threads);
