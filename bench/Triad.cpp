/*
 * Times a parallel sweep over three arrays, using the same static schedule as the loop that first
 * filled them.
 */
#include "Triad.h"

#include "Stopwatch.h"

// new double[n] leaves the elements unset, so the parallel loop below is the first to write them.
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
