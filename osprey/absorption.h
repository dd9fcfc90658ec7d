// The absorption spectrum of Hamiltonians and dipole matrices held in memory:
// the ground solve, the thermal weights and the accumulation of osprey, without
// files (osprey's run loads its files and calls this).
#pragma once

#include <array>
#include <iostream>
#include <vector>

#include "osprey/thermal_ground.h"
#include "sparse/Sparsa3A.h"
#include "spectral/Linear_Interpolation.h"

namespace osprey {

struct AbsorptionResult {
  std::vector<double> groundEnergies;            // ground energies within DENE of the lowest, ascending, Hartree
  std::vector<PopulatedState> populated;         // the states the spectrum averages, increasing k
  std::vector<std::array<double, 3>> spectrum;   // np rows: D+, Dz, D- at energiagriglia(ne, np, e1, e2)
};

// Solves Hbase for its states within DENE of the lowest and weights them at
// temperature temp (k_B T, Hartree; osprey/thermal_ground.h), and
// accumulates the three polarisations on the grid e1 .. e2 (np points) with the
// broadening table (osprey/accumulaspettro.h). Prints the populated states and
// the accumulation's lines on `out`, and the progress of a long run on `err`, as
// osprey does.
// Requires: Hbase and Hex composed (square, symmetric: spectral/componiH.h),
// dipoles[p] of Hex.dim rows and Hbase.dim columns, DENE >= 0, temp >= 0, np >= 1.
// Throws InputError for an energy window the solver refuses, std::runtime_error
// when its LAPACK call fails, std::bad_alloc. Fills Hex's Gershgorin bounds.
// Cost: one ground solve, then per populated state three 250-step chains of Hex.
AbsorptionResult absorptionSpectrum(Sparsa3A (&dipoles)[3], Sparsa3A& Hbase, Sparsa3A& Hex, double DENE,
                                    double temp, double e1, double e2, int np,
                                    const Linear_Interpolation<double, double>& broadening,
                                    std::ostream& out = std::cout, std::ostream& err = std::cerr);

}  // namespace osprey
