/*
 * Solves K x = r touching K only through apply, whose single call yields both q = K p and p . q.
 * Each step then updates x and res in one sweep and p in a second. The caller's x holds the
 * iterate throughout, while res, p and q are private work arrays.
 */
#include "linalg/conjugate_gradient_kernel.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "linalg/realloc_array.h"

namespace {

constexpr long kParallelEntries = 50000;  // shorter vectors are swept by one thread

}  // namespace

int cgThreads(long n, int threads) { return n < kParallelEntries ? 1 : std::max(threads, 1); }

ConjugateGradientOutcome conjugateGradients(long n, int threads, const SymmetricMap& apply, double* x,
                                            const double* r, double tol, int nit, const double* x0) {
  const int nt = cgThreads(n, threads);
  // r is first read after this copy, so x must not overlap r.
  if (x0 != x) std::copy(x0, x0 + n, x);
  ReallocArray<double> bres, bp, bq;  // fresh pages mapped as huge pages where the system can
  for (ReallocArray<double>* b : {&bres, &bp, &bq}) b->resize(std::size_t(n));
  double *res = bres.data(), *p = bp.data(), *q = bq.data();
  double rr0 = 0.0;
#pragma omp parallel for num_threads(nt) if (nt > 1) reduction(+ : rr0) schedule(static)
  for (long i = 0; i < n; ++i) rr0 += r[i] * r[i];
  const double rnorm = std::sqrt(rr0);
  ConjugateGradientOutcome outcome;
  // x = 0 is exact here whatever x0 held, and returning now avoids dividing by a zero rnorm at the
  // end.
  if (rnorm == 0.0) {
    std::fill(x, x + n, 0.0);
    return outcome;
  }
  apply(x, q);
  double rr = 0.0;
#pragma omp parallel for num_threads(nt) if (nt > 1) reduction(+ : rr) schedule(static)
  for (long i = 0; i < n; ++i) {
    res[i] = r[i] - q[i];
    p[i] = res[i];
    rr += res[i] * res[i];
  }
  const double threshold = tol * rnorm;
  int it = 0;
  for (; it < nit && std::sqrt(rr) > threshold; ++it) {
    const double pq = apply(p, q);
    // The negated test also catches NaN; leaving before the updates keeps x, res and rr
    // consistent.
    if (!(pq > 0.0) || !std::isfinite(pq)) break;
    const double alpha = rr / pq;
    double rrNew = 0.0;
#pragma omp parallel for num_threads(nt) if (nt > 1) reduction(+ : rrNew) schedule(static)
    for (long i = 0; i < n; ++i) {
      x[i] += alpha * p[i];
      res[i] -= alpha * q[i];
      rrNew += res[i] * res[i];
    }
    // beta needs the old rr, so rr is replaced only afterwards.
    const double beta = rrNew / rr;
    rr = rrNew;
#pragma omp parallel for num_threads(nt) if (nt > 1) schedule(static)
    for (long i = 0; i < n; ++i) p[i] = res[i] + beta * p[i];
  }
  outcome.iterations = it;
  outcome.residual = std::sqrt(rr) / rnorm;
  return outcome;
}
