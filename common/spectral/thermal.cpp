// Boltzmann exponents, partition sum and the populated-state list.
#include "spectral/thermal.h"

#include <cmath>
#include <iostream>
#include <limits>

namespace {
// Two levels closer than this (Hartree) count as one level in the T -> 0 limit.
constexpr double kDegeneracyTolerance = 1e-8;
}  // namespace

double expotermico(uMatrix<double>& eVal, int k, double temp) {
  const double ek = eVal(k, 0);
  const double e0 = eVal(0, 0);
  if (temp == 0.0)
    return std::fabs(ek - e0) <= kDegeneracyTolerance ? 0.0 : -std::numeric_limits<double>::infinity();
  return -(ek - e0) / temp;
}

bool popolato(double expo) { return expo > -12.0; }

double calcolasommapart(uMatrix<double>& eVal, double temp) {
  double sum = 0.0;
  for (int k = 0; k < eVal.rows(); ++k) {
    const double expo = expotermico(eVal, k, temp);
    if (popolato(expo)) sum += std::exp(expo);
  }
  return sum;
}

void stampapopolati(uMatrix<double>& eVal, double temp, double sommapart) {
  std::cout << "eval.rows=" << eVal.rows() << "\n";
  for (int k = 0; k < eVal.rows(); ++k) {
    const double expo = expotermico(eVal, k, temp);
    if (popolato(expo)) std::cout << k << " " << std::exp(expo) / sommapart << "\n";
  }
}
