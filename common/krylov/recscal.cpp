// Continued fraction of a Lanczos chain, evaluated from the bottom level up.
#include "krylov/recscal.h"

#include <complex>
#include <limits>

double recscal(const double* alpha, const double* beta, int n, double wr, double wi) {
  if (n <= 0) return std::numeric_limits<double>::quiet_NaN();
  const std::complex<double> w(wr, wi);
  std::complex<double> res(0.0, 0.0);
  for (int i = n - 1; i >= 0; --i) {
    if (i != n - 1) res = (-beta[i] * beta[i]) / res;
    res = (res + alpha[i]) - w;
  }
  return (1.0 / res).imag();
}
