// Thermal populations of the ground eigenstates: Boltzmann exponents, the two
// filters of populated states (osprey's and pelican's), the partition sum and the
// normalised weights.
//
// eVal holds the ground energies in column 0, ascending, E_0 = eVal(0, 0) the
// lowest; temp is the temperature as an energy (k_B T, Hartree), >= 0. Element
// access is bounds-checked (an empty eVal asked for a state aborts; the loops
// below ask for none). Nothing here throws or allocates, except the lists of
// populatedStates and acceptedStates; every loop is O(eVal.rows()).
#pragma once

#include <iostream>
#include <vector>

#include "linalg/uMatrix.h"

// The Boltzmann exponent of state k, -(E_k - E_0) / temp (difference, negation,
// division, in that order). At temp == 0 the T -> 0 limit: 0 when
// |E_k - E_0| <= 1e-8 Hartree (the states of the lowest level), -infinity otherwise.
double expotermico(const uMatrix<double>& eVal, int k, double temp);

// osprey's filter: true exactly when expo > -12 (an exponent of -12, or not a
// number, is not populated).
bool popolato(double expo);

// The partition sum over osprey's populated states: the sum of exp(expo_k) over
// every k with popolato(expo_k), in increasing k; 0 when none is.
double calcolasommapart(const uMatrix<double>& eVal, double temp);

// Prints "eval.rows=<rows>\n", then "<k> <exp(expo_k) / sommapart>\n" for each
// populated k in increasing order (default formatting of `out`).
void stampapopolati(const uMatrix<double>& eVal, double temp, double sommapart, std::ostream& out = std::cout);

// One ground state osprey averages over.
struct PopulatedState {
  int k;          // row of eVal, column of eVect
  double energy;  // E_k, Hartree
  double weight;  // exp(expo_k) / calcolasommapart
};

// osprey's populated states (popolato) with their energies and normalised
// weights, in increasing k; empty for an empty eVal.
std::vector<PopulatedState> populatedStates(const uMatrix<double>& eVal, double temp);

// One initial state pelican processes.
struct AcceptedState {
  int k;          // column of eVect, row of eVal
  double weight;  // normalised thermal weight
};

// pelican's filter and weights: state k is accepted unless expo_k < -12 (so an
// exponent of exactly -12 is accepted, and so is one that is not a number); its
// weight is exp(expo_k) / (sum over accepted states of exp(expo)). At temp == 0
// the states of the lowest level share the weight equally. Returns the accepted
// states in increasing k, an empty list for an empty eVal.
std::vector<AcceptedState> acceptedStates(const uMatrix<double>& eVal, double temp);
