// The initial states pelican processes and their thermal weights.
//
// State k is accepted unless its Boltzmann exponent expo_k = expotermico(eVal, k,
// temp) is below -12 (an exponent of exactly -12 is accepted). Its weight is
// exp(expo_k) / (sum over accepted states of exp(expo)); at temp = 0 the exponent
// is the T -> 0 limit, so the states degenerate with the lowest share equally.
// Returns the accepted states in the solver's order. Cost O(eVal.rows()).
#pragma once

#include <vector>

#include "linalg/uMatrix.h"

struct AcceptedState {
  int k;        // column of eVect, row of eVal
  double weight;  // normalised thermal weight
};

std::vector<AcceptedState> acceptedStates(uMatrix<double>& eVal, double temp);
