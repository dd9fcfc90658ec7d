// Which of osprey's input matrices must agree in shape, checked before any of
// them is loaded.
//
// The ingredient files of each Hamiltonian must be square and of one size (ground
// n0, excited n1), and each dipole file n1 x n0: rows of the excited Hamiltonian,
// columns of the ground one.
// Requires: a command line as readCommandLine returns it. Throws: InputError in
// the form of io/matrix_shape_check.h, naming the first file that does not fit.
// The memory the run must hold at least, from the grid's np and the
// Hamiltonians' sizes, is checked too and refused beyond what the process may
// use (io/resource_limits.h), naming the item or the file.
// Cost: one header read per file.
#pragma once

#include "osprey/command_line.h"

namespace osprey {

void checkSizes(const CommandLine& line);

}  // namespace osprey
