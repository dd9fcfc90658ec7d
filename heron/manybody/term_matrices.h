// The matrix of one Hamiltonian term in the determinant basis of one
// configuration, in file energy units, with the term's strength included.
//
// The average-energy term is `average` times the identity; delta, U_dd and U_pd
// are constant within each configuration of the basis (charge_transfer_terms.h).
// Every other term is made traceless within each configuration of the basis
// (its trace over the configuration's determinants / their number is taken off
// their diagonal), so that scaling its weight does not move any configuration's
// centre. A term whose strength is zero in this configuration is an empty matrix
// of the right size; entries that cancel to below 1e-13 of the term's largest
// are not stored.
#pragma once

#include <vector>

#include "sparse/Sparsa3A.h"
#include "heron/manybody/determinant_basis.h"
#include "heron/manybody/hamiltonian_terms.h"
#include "heron/ion_description.h"
#include "heron/radial/radial_parameters.h"
#include "heron/charge_transfer/charge_transfer_terms.h"

struct ConfigurationTerms {
  const IonDescription& ion;
  const DeterminantBasis& basis;
  const RadialParameters& parameters;  // eV
  double averageEV;                    // average energy of the configuration, eV
  const ChargeTransferSide* chargeTransfer = nullptr;  // this side's, with charge transfer
};

// Fills H (cleared first) with the term. Cost: that of the operator's fillMatrix.
void buildTermMatrix(const HamiltonianTerm& term, const ConfigurationTerms& c, Sparsa3A& H);

// total = the sum of the terms (each one's scale and shift included), the largest
// shape of them; each entry summed in the order of the list, starting from its
// first term's value. O(nnz + rows * terms), a scratch row of cols doubles.
void sumTerms(const std::vector<const Sparsa3A*>& terms, Sparsa3A& total);
