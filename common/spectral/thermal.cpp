// Boltzmann exponents, the populated-state filters, partition sum and weights.
#include "spectral/thermal.h"

#include <cmath>
#include <limits>

namespace {
// Two levels closer than this (Hartree) count as one level in the T -> 0 limit.
constexpr double kDegeneracyTolerance = 1e-8;
}  // namespace

double expotermico(const uMatrix<double>& eVal, int k, double temp) {
  const double ek = eVal(k, 0);
  const double e0 = eVal(0, 0);
  // Handled apart because the division below would give 0 / 0 for the lowest state. The tolerance
  // keeps levels split only by rounding together.
  if (temp == 0.0)
    return std::fabs(ek - e0) <= kDegeneracyTolerance ? 0.0 : -std::numeric_limits<double>::infinity();
  return -(ek - e0) / temp;
}

// The cut drops states whose weight relative to the lowest is at most exp(-12), about 6e-6.
bool popolato(double expo) { return expo > -12.0; }

double calcolasommapart(const uMatrix<double>& eVal, double temp) {
  double sum = 0.0;
  for (int k = 0; k < eVal.rows(); ++k) {
    const double expo = expotermico(eVal, k, temp);
    if (popolato(expo)) sum += std::exp(expo);
  }
  return sum;
}

void stampapopolati(const uMatrix<double>& eVal, double temp, double sommapart, std::ostream& out) {
  out << "eval.rows=" << eVal.rows() << "\n";
  for (int k = 0; k < eVal.rows(); ++k) {
    const double expo = expotermico(eVal, k, temp);
    if (popolato(expo)) out << k << " " << std::exp(expo) / sommapart << "\n";
  }
}

std::vector<PopulatedState> populatedStates(const uMatrix<double>& eVal, double temp) {
  std::vector<PopulatedState> states;
  // The sum applies the same filter as the loop below, so the weights add up to 1 to rounding.
  const double sum = calcolasommapart(eVal, temp);
  for (int k = 0; k < eVal.rows(); ++k) {
    const double expo = expotermico(eVal, k, temp);
    if (popolato(expo)) states.push_back({k, eVal(k, 0), std::exp(expo) / sum});
  }
  return states;
}

std::vector<AcceptedState> acceptedStates(const uMatrix<double>& eVal, double temp) {
  std::vector<AcceptedState> states;
  double total = 0.0;
  for (int k = 0; k < eVal.rows(); ++k) {
    const double expo = expotermico(eVal, k, temp);
    // Not the negation of popolato: -12 itself and NaN pass here. At zero temperature the upper
    // levels have -infinity and are skipped.
    if (expo < -12) continue;
    states.push_back({k, std::exp(expo)});
    total += std::exp(expo);
  }
  // Weights can be normalised only once total is complete. Energies 0 and 0.01 at temp 0.01 give
  // exponentials 1 and 0.368, hence weights 0.731 and 0.269.
  for (AcceptedState& s : states) s.weight /= total;
  return states;
}
