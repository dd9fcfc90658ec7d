#include "Triad.h"

#include <memory>
#include <vector>

#include "Stopwatch.h"

double triadBandwidth(long n, int reps) {
  std::unique_ptr<double[]> a(new double[n]), b(new double[n]), c(new double[n]);
  // Each thread touches first the pages it later sweeps.
#pragma omp parallel for schedule(static)
  for (long i = 0; i < n; ++i) {
    a[i] = 0.0;
    b[i] = 1.0;
    c[i] = 2.0;
  }
  double* pa = a.get();
  const double* pb = b.get();
  const double* pc = c.get();
  const double s = 3.0;
  const double t = medianTime(reps, [&] {
#pragma omp parallel for schedule(static)
    for (long i = 0; i < n; ++i) pa[i] = pb[i] + s * pc[i];
  });
  return 24.0 * double(n) / t;
}
