// The operators and ground states of one pelican run, loaded in the order the run
// needs them, with the run's progress messages.
#pragma once

#include "spectral/Linear_Interpolation.h"
#include "sparse/Sparsa3A.h"
#include "pelican/command_line.h"
#include "linalg/uMatrix.h"

struct PelicanSystem {
  Sparsa3A absorptionDipoles[3];  // absorption D+, Dz, D-: ground space -> intermediate space
  Sparsa3A emissionDipoles[3];  // emission D+, Dz, D-, transposed: intermediate -> final-state space
  Sparsa3A Hbase;       // ground Hamiltonian
  Sparsa3A Hex;         // intermediate Hamiltonian
  Sparsa3A Hbase2;      // final-state Hamiltonian of the emission
  Linear_Interpolation<double, double> intermediateBroadening;   // intermediate width vs incoming energy
  Linear_Interpolation<double, double> finalBroadening;  // final width vs energy transfer
  uMatrix<double> eVect;  // ground eigenvectors, column k
  uMatrix<double> eVal;   // ground eigenvalues, (k, 0), ascending
};

// Loads the six dipole files (emission ones transposed), composes the three
// Hamiltonians with the shared weights, reads both broadening tables and solves the
// ground Hamiltonian with DENE. Prints the dimension, ingredient, " nit " and
// " tole " lines. Throws InputError for a bad file. Cost: reading the files plus
// the ground solve.
void loadSystem(const CommandLine& line, PelicanSystem& s);
