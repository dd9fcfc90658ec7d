// Vector kernels of the Krylov solvers over n doubles, split among the OpenMP
// threads when the vectors are long enough to pay for waking them
// (n > kParallelLength); shorter vectors stay on the calling thread.
//
// Requires: arrays of at least n entries. Throws: nothing. Cost: O(n), one pass.
#pragma once

// Vectors longer than this run on all threads.
constexpr long kParallelLength = 1 << 16;

// Returns sum over i < n of a[i] * b[i].
double parallelDot(const double* a, const double* b, long n);

// w[i] -= a u[i] + b p[i] for i < n; returns |w|^2 after the update.
double subtractAndNorm2(double* w, const double* u, double a, const double* p, double b, long n);

// out[i] = in[i] * c for i < n (out may be in).
void scaleCopy(double* out, const double* in, double c, long n);
