// The operators and ground states of one pelican run, loaded in the order the run
// needs them.
#pragma once

#include <iostream>

#include "spectral/Linear_Interpolation.h"
#include "sparse/Sparsa3A.h"
#include "pelican/command_line.h"
#include "linalg/uMatrix.h"

namespace pelican {

struct PelicanSystem {
  Sparsa3A absorptionDipoles[3];  // absorption D+, Dz, D-: ground space -> intermediate space
  Sparsa3A emissionDipoles[3];    // emission D+, Dz, D-, transposed: intermediate -> final-state space
  Sparsa3A Hbase;                 // ground Hamiltonian
  Sparsa3A Hex;                   // intermediate Hamiltonian
  Sparsa3A Hbase2;                // final-state Hamiltonian of the emission
  Linear_Interpolation<double, double> intermediateBroadening;  // intermediate width vs incoming energy
  Linear_Interpolation<double, double> finalBroadening;         // final width vs energy transfer
  uMatrix<double> eVect;  // ground eigenvectors, column k
  uMatrix<double> eVal;   // ground eigenvalues, (k, 0), ascending
};

// Loads the six dipole files (emission ones transposed), composes the three
// Hamiltonians with the shared weights and checks them (spectral/componiH.h),
// reads both broadening tables and solves the ground Hamiltonian with DENE, into
// an empty `s`. Prints on `out` a " dipolia[i].dim <n>" line per absorption
// dipole, a " dipolib[i].dim <n>" line per emission dipole, the ingredient lines,
// the three dimensions, " nit <nit>" and " tole <tole>". Throws InputError for a
// bad file, a Hamiltonian that cannot be used or an energy window the ground
// solver refuses, std::runtime_error when the solver's LAPACK call fails, and
// std::bad_alloc when memory runs out. Cost:
// reading the files plus the ground solve; memory the six dipoles, the three
// Hamiltonians and the ground eigenvectors.
void loadSystem(const CommandLine& line, PelicanSystem& s, std::ostream& out = std::cout);

// The last step of loadSystem, for a system filled in memory: solves s.Hbase for
// its states within DENE of the lowest into s.eVect and s.eVal. Throws as
// loadSystem's solve.
void solveGround(PelicanSystem& s, double DENE);

}  // namespace pelican
