// Shape checks made before any matrix is loaded: they read only the size lines.
//
// The ingredients of each Hamiltonian must be square and of one size (ground n0,
// intermediate n1, final state n2). Absorption dipole files must be n1 x n0
// (intermediate rows, ground columns); emission dipole files n1 x n2 (intermediate
// rows, final-state columns, before the transposition). Throws InputError naming
// the file and both shapes otherwise. Cost: one header read per file.
#pragma once

#include "pelican/command_line.h"

struct HamiltonianSizes {
  long ground = 0;   // ground dimension
  long intermediate = 0;    // intermediate dimension
  long finalState = 0;  // final-state dimension
};

HamiltonianSizes checkShapes(const CommandLine& line);
