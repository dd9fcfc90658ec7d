// The ground states an absorption spectrum averages: the states of Hbase within
// DENE of the lowest, with the Boltzmann weights of those populated at
// temperature temp. osprey's spectrum and the Python package's spectra start here.
#pragma once

#include <vector>

#include "linalg/uMatrix.h"
#include "sparse/Sparsa3A.h"
#include "spectral/thermal.h"

namespace osprey {

struct ThermalGround {
  uMatrix<double> eVect;                  // Hbase.dim x n: the eigenvectors, one per column
  uMatrix<double> eVal;                   // n x 1: energies within DENE of the lowest, ascending, Hartree
  double sommapart = 0.0;                 // partition sum (spectral/thermal.h)
  std::vector<PopulatedState> populated;  // populatedStates(eVal, temp)
  std::vector<double> energies() const;   // column 0 of eVal
};

// Solves Hbase (composed: square, symmetric) for its states within DENE >= 0 of
// the lowest (krylov/Risolutore.h) and weights them at temp = k_B T >= 0, Hartree;
// fills `ground`, whatever it held.
// Throws InputError for an energy window the solver refuses, std::runtime_error
// when its LAPACK call fails, std::bad_alloc.
// Cost: one Davidson solve of Hbase for the states in the window.
void solveThermalGround(Sparsa3A& Hbase, double DENE, double temp, ThermalGround& ground);

}  // namespace osprey
