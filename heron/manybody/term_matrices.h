// The matrix of one Hamiltonian term in the determinant basis of one
// configuration, in file energy units, with the term's strength included.
//
// The average-energy term is `average` times the identity. Every other term is
// made traceless within the configuration (trace / dim times the identity is
// subtracted), so that scaling its weight does not move the configuration's
// centre. A term whose strength is zero in this configuration is an empty matrix
// of the right size.
#pragma once

#include "sparse/Sparsa3A.h"
#include "heron/manybody/determinant_basis.h"
#include "heron/manybody/hamiltonian_terms.h"
#include "heron/ion_description.h"
#include "heron/radial/radial_parameters.h"

struct ConfigurationTerms {
  const IonDescription& ion;
  const DeterminantBasis& basis;
  const RadialParameters& parameters;  // eV
  double averageEV;                    // average energy of the configuration, eV
};

// Fills H (cleared first) with the term. Cost: that of the operator's fillMatrix.
void buildTermMatrix(const HamiltonianTerm& term, const ConfigurationTerms& c, Sparsa3A& H);

// total += H (scale and shift of H included), then compacts total. O(nnz).
void addInto(Sparsa3A& total, const Sparsa3A& H);
