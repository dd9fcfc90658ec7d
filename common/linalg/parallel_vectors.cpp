/*
 * Each kernel is one statically scheduled pass; the two sums combine per-thread partial sums, so
 * their last bits can depend on the thread count.
 */
#include "linalg/parallel_vectors.h"

double parallelDot(const double* a, const double* b, long n) {
  double s = 0.0;
#pragma omp parallel for reduction(+ : s) schedule(static) if (n > kParallelLength)
  for (long i = 0; i < n; ++i) s += a[i] * b[i];
  return s;
}

double subtractAndNorm2(double* w, const double* u, double a, const double* p, double b, long n) {
  double s = 0.0;
#pragma omp parallel for reduction(+ : s) schedule(static) if (n > kParallelLength)
  for (long i = 0; i < n; ++i) {
    // x keeps the new entry so the same pass can add its square.
    const double x = w[i] - a * u[i] - b * p[i];
    w[i] = x;
    s += x * x;
  }
  return s;
}

void scaleCopy(double* out, const double* in, double c, long n) {
#pragma omp parallel for schedule(static) if (n > kParallelLength)
  for (long i = 0; i < n; ++i) out[i] = in[i] * c;
}
