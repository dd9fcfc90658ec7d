// Continued fraction of a Lanczos chain, evaluated from the bottom level up.
//
// Each level divides a real number by the complex tail r = x + i y:
// c / r = c (x - i y) / (x^2 + y^2), written out in real arithmetic. For wi > 0
// every tail has y <= -wi, so x^2 + y^2 >= wi^2 > 0 and the library's careful
// complex division (several times slower, and called a quarter of a million
// times per emitted spectrum) buys nothing here.
#include "krylov/recscal.h"

#include <algorithm>
#include <limits>

double recscal(const double* alpha, const double* beta, int n, double wr, double wi) {
  if (n <= 0) return std::numeric_limits<double>::quiet_NaN();
  double x = alpha[n - 1] - wr, y = -wi;
  for (int i = n - 2; i >= 0; --i) {
    const double c = -beta[i] * beta[i] / (x * x + y * y);
    x = c * x + alpha[i] - wr;
    y = -c * y - wi;
  }
  return -y / (x * x + y * y);
}

void recscalPoints(const double* alpha, const double* beta, int n, const double* wr, const double* wi, int count,
                   double* out) {
  constexpr int kLanes = 8;
  for (int p0 = 0; p0 < count; p0 += kLanes) {
    const int g = std::min(kLanes, count - p0);
    if (n <= 0) {
      std::fill(out + p0, out + p0 + g, std::numeric_limits<double>::quiet_NaN());
      continue;
    }
    // Lanes past the last point repeat it, so that every lane computes a number.
    double er[kLanes], ei[kLanes], x[kLanes], y[kLanes];
    for (int k = 0; k < kLanes; ++k) {
      er[k] = wr[p0 + std::min(k, g - 1)];
      ei[k] = wi[p0 + std::min(k, g - 1)];
      x[k] = alpha[n - 1] - er[k];
      y[k] = -ei[k];
    }
    for (int i = n - 2; i >= 0; --i) {
      const double a = alpha[i], b2 = -beta[i] * beta[i];
      for (int k = 0; k < kLanes; ++k) {
        const double c = b2 / (x[k] * x[k] + y[k] * y[k]);
        x[k] = c * x[k] + a - er[k];
        y[k] = -c * y[k] - ei[k];
      }
    }
    for (int k = 0; k < g; ++k) out[p0 + k] = -y[k] / (x[k] * x[k] + y[k] * y[k]);
  }
}
