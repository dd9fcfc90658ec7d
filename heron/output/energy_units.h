// Energy units of heron's output files.
//
// Parameters are given and reported in eV. The Hamiltonian files are in the
// suite's energy unit, Hartree, and osprey writes its energy axis as that unit
// times exactly 27.2; heron therefore converts eV to file energies with the same
// factor 27.2, so that an energy of x eV in the ion description comes out at x eV
// in osprey's result (0.04 % away from a conversion with the exact Hartree).
#pragma once

#include "spectral/units.h"

inline double toFileUnits(double eV) { return eV / kFileUnitInEV; }
