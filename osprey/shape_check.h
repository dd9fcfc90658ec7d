// Size checks of osprey's input matrices, made before any of them is loaded.
#pragma once

#include "osprey/command_line.h"

// Reads only the size lines: the ingredient files of each Hamiltonian must be
// square and of one size, and each dipole file must have as many rows as the
// excited Hamiltonian and as many columns as the ground one; otherwise throws
// InputError naming the file and both sizes.
// Cost: one header per file.
void checkSizes(const CommandLine& r);
