// Size checks of osprey's input matrices, made before any of them is loaded.
#pragma once

#include "rigacomando.h"

struct Dimensioni {
  long base = 0;  // ground Hamiltonian
  long ex = 0;    // excited Hamiltonian
};

// Reads only the size lines: the ingredient files of each Hamiltonian must be
// square and of one size, and each dipole file must have as many rows as the
// excited Hamiltonian and as many columns as the ground one. Returns the two
// Hamiltonian sizes or throws InputError naming the file and both sizes.
// Cost: one header per file.
Dimensioni controllaDimensioni(const RigaComando& r);
