#include "bench/triad.h"

#include <omp.h>

#include "bench/stopwatch.h"

Triad::Triad(long n) : n_(n), a_(new double[n]), b_(new double[n]), c_(new double[n]) {
  double* a = a_.get();
  double* b = b_.get();
  double* c = c_.get();
  // Each thread touches first the pages it later sweeps.
#pragma omp parallel for schedule(static)
  for (long i = 0; i < n; ++i) {
    a[i] = 0.0;
    b[i] = 1.0;
    c[i] = 2.0;
  }
}

double Triad::sweep() {
  double* a = a_.get();
  const double* b = b_.get();
  const double* c = c_.get();
  const double s = 3.0;
  const long n = n_;
  Stopwatch w;
#pragma omp parallel for schedule(static)
  for (long i = 0; i < n; ++i) a[i] = b[i] + s * c[i];
  return w.seconds();
}

double Triad::readSweep() {
  const double* b = b_.get();
  const double* c = c_.get();
  const long n = n_;
  double total = 0.0;
  Stopwatch w;
#pragma omp parallel reduction(+ : total)
  {
    // Same static split as the sweep, so each thread reads the pages it touched
    // first; sixteen independent sums keep the additions ahead of the loads.
    const int t = omp_get_thread_num(), nt = omp_get_num_threads();
    const long i0 = n * t / nt / 16 * 16, i1 = t + 1 == nt ? n : n * (t + 1) / nt / 16 * 16;
    double s[16] = {};
    long i = i0;
    for (; i + 16 <= i1; i += 16)
      for (int u = 0; u < 16; ++u) s[u] += b[i + u] + c[i + u];
    for (; i < i1; ++i) s[0] += b[i] + c[i];
    for (int u = 0; u < 16; ++u) total += s[u];
  }
  const double t = w.seconds();
  sink_ += total;
  return t;
}
