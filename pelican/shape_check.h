// Shape checks made before any matrix is loaded: they read only the size lines.
//
// The ingredients of each Hamiltonian must be square and of one size (ground n0,
// intermediate n1, final state n2). Absorption dipole files must be n1 x n0
// (intermediate rows, ground columns); emission dipole files n1 x n2 (intermediate
// rows, final-state columns, before the transposition). Throws InputError naming
// the file and both shapes otherwise. Cost: one header read per file.
#pragma once

#include "pelican/command_line.h"

struct FormePelican {
  long base = 0;   // ground dimension
  long exc = 0;    // intermediate dimension
  long base2 = 0;  // final-state dimension
};

FormePelican controllaForme(const RigaPelican& riga);
