/*
 * Collects the raw Boltzmann factors and their sum in one pass, then divides by that sum, so the
 * weights add to 1 within rounding.
 */
#include "pelican/accepted_states.h"

#include <cmath>

#include "spectral/thermal.h"

std::vector<AcceptedState> acceptedStates(uMatrix<double>& eVal, double temp) {
  std::vector<AcceptedState> states;
  double total = 0.0;
  for (int k = 0; k < eVal.rows(); ++k) {
    const double expo = expotermico(eVal, k, temp);
    if (expo < -12) continue;
    states.push_back({k, std::exp(expo)});
    total += std::exp(expo);
  }
  for (AcceptedState& s : states) s.weight /= total;
  return states;
}
