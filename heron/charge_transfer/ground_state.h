// The make-up of the lowest level of a Hamiltonian over a basis of several
// configurations: how much of each configuration it holds, the metal shell's
// occupation, and the levels just above it, the figures that tell how covalent
// a ground state is.
//
// The lowest eigenpairs come from the library's ground solver (Risolutore): all
// levels within 5 eV for a basis it diagonalises densely (up to 2000
// determinants), within 0.3 eV above that. States within 1e-5 eV of each other
// count as one level; the weights of a degenerate level are averaged over its
// states, which makes them independent of the basis chosen inside the level.
// Cost: the ground solve (dense O(dim^3) up to 2000 determinants).
#pragma once

#include <vector>

#include "heron/manybody/determinant_basis.h"
#include "sparse/Sparsa3A.h"

struct EnergyLevel {
  double energy;  // eV
  int degeneracy;
};

struct GroundStateMakeUp {
  std::vector<EnergyLevel> levels;  // ascending, the lowest first, at most 10
  std::vector<double> weights;      // per configuration of the basis, summing to 1
  double metalOccupation = 0.0;     // weights times the metal electrons of each configuration
  double searchedEV = 0.0;          // how far above the lowest level the levels were sought
};

// H: the Hamiltonian (file units, symmetric) over `basis`; metalElectrons: the
// metal shell's occupation in each configuration of the basis. Throws what the
// ground solver throws.
GroundStateMakeUp groundStateMakeUp(const Sparsa3A& H, const DeterminantBasis& basis,
                                    const std::vector<int>& metalElectrons);
