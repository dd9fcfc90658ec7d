/*
 * Evaluates 3j symbols by a finite alternating sum and keeps the small ones in a flat table. The
 * constructor fills it through threeJRacah, and operator() reads it through the same tableIndex,
 * so both agree on the layout. Momenta outside the table go straight to threeJRacah.
 */
#include "atomic/Wignercoef.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

long double logFactorial(int n) { return std::lgamma(static_cast<long double>(n) + 1.0L); }

}  // namespace

double threeJRacah(int j1, int j2, int j3, int m1, int m2, int m3) {
  if (j1 < 0 || j2 < 0 || j3 < 0) return 0.0;
  if (std::abs(m1) > j1 || std::abs(m2) > j2 || std::abs(m3) > j3) return 0.0;
  if (m1 + m2 + m3 != 0) return 0.0;
  if (j3 < std::abs(j1 - j2) || j3 > j1 + j2) return 0.0;

  // sqrt of the triangle coefficient times the six factorials of j +- m, in logs.
  const long double logPrefactor =
      0.5L * (logFactorial(j1 + j2 - j3) + logFactorial(j1 - j2 + j3) + logFactorial(-j1 + j2 + j3) -
              logFactorial(j1 + j2 + j3 + 1) + logFactorial(j1 + m1) + logFactorial(j1 - m1) + logFactorial(j2 + m2) +
              logFactorial(j2 - m2) + logFactorial(j3 + m3) + logFactorial(j3 - m3));

  // These bounds keep every factorial argument in the sum nonnegative. For (1 1 0; 0 0 0) both are
  // 1, leaving one term, -1/sqrt(3).
  const int kmin = std::max({0, j2 - j3 - m1, j1 - j3 + m2});
  const int kmax = std::min({j1 + j2 - j3, j1 - m1, j2 + m2});
  long double sum = 0.0L;
  for (int k = kmin; k <= kmax; ++k) {
    const long double logDenominator = logFactorial(k) + logFactorial(j3 - j2 + k + m1) + logFactorial(j3 - j1 + k - m2) +
                              logFactorial(j1 + j2 - j3 - k) + logFactorial(j1 - k - m1) + logFactorial(j2 - k + m2);
    // Subtracting logarithms before exp avoids forming large factorials.
    const long double term = std::exp(logPrefactor - logDenominator);
    sum += (k % 2 == 0) ? term : -term;
  }
  // A negative odd phase leaves remainder -1, so comparing with 0 works for either sign.
  const int phase = j1 - j2 - m3;
  return static_cast<double>((phase % 2 == 0) ? sum : -sum);
}

Wignercoef::Wignercoef(int maxMomentum) : lmax(maxMomentum) {
  const int nj = lmax + 1;
  const int nm = 2 * lmax + 1;
  wignercoef.assign(static_cast<std::size_t>(nj) * nj * nj * nm * nm, 0.0);
  for (int j1 = 0; j1 <= lmax; ++j1)
    for (int j2 = 0; j2 <= lmax; ++j2)
      for (int j3 = 0; j3 <= lmax; ++j3)
        for (int m1 = -j1; m1 <= j1; ++m1)
          for (int m2 = -j2; m2 <= j2; ++m2)
            wignercoef[tableIndex(j1, j2, j3, m1, m2)] = threeJRacah(j1, j2, j3, m1, m2, -m1 - m2);
}

int Wignercoef::tableIndex(int j1, int j2, int j3, int m1, int m2) const {
  const int nj = lmax + 1;
  const int nm = 2 * lmax + 1;
  // Adding lmax makes the m indices start at 0; m3 is implied by the zero sum.
  return (((j1 * nj + j2) * nj + j3) * nm + (m1 + lmax)) * nm + (m2 + lmax);
}

double Wignercoef::operator()(int j1, int j2, int j3, int m1, int m2, int m3) const {
  const bool inTable = j1 >= 0 && j2 >= 0 && j3 >= 0 && j1 <= lmax && j2 <= lmax && j3 <= lmax;
  if (!inTable) return threeJRacah(j1, j2, j3, m1, m2, m3);
  // An oversized m1 or m2 could land on another symbol's entry, so it is rejected first; |m3| > j3
  // and triangle violations are stored as 0.
  if (std::abs(m1) > j1 || std::abs(m2) > j2 || m1 + m2 + m3 != 0) return 0.0;
  return wignercoef[static_cast<std::size_t>(tableIndex(j1, j2, j3, m1, m2))];
}
