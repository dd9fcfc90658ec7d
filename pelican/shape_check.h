// Which of pelican's input matrices must agree in shape, checked before any of
// them is loaded.
//
// The ingredients of each Hamiltonian must be square and of one size (ground n0,
// intermediate n1, final state n2). Absorption dipole files must be n1 x n0
// (intermediate rows, ground columns); emission dipole files n1 x n2 (intermediate
// rows, final-state columns, before the transposition).
// Requires: a command line as readCommandLine returns it. Returns the three sizes.
// Throws: InputError in the form of io/matrix_shape_check.h, naming the first file
// that does not fit. Cost: one header read per file.
#pragma once

#include "pelican/command_line.h"

namespace pelican {

struct HamiltonianSizes {
  long ground = 0;        // ground dimension
  long intermediate = 0;  // intermediate dimension
  long finalState = 0;    // final-state dimension
};

HamiltonianSizes checkShapes(const CommandLine& line);

}  // namespace pelican
