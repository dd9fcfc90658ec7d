// Which of pelican's input matrices must agree in shape, checked before any of
// them is loaded.
//
// The ingredients of each Hamiltonian must be square and of one size (ground n0,
// intermediate n1, final state n2). Absorption dipole files must be n1 x n0
// (intermediate rows, ground columns); emission dipole files n1 x n2 (intermediate
// rows, final-state columns, before the transposition).
// Requires: a command line as readCommandLine returns it. Returns the three sizes.
// Throws: InputError in the form of io/matrix_shape_check.h, naming the first file
// that does not fit. The run's least memory (grid points, a few vectors of each
// Hamiltonian's size) and the room of its 4 npi files in the current folder (free
// bytes and file entries) are checked too, before any name is checked or any
// matrix loaded, and refused naming the item or file with the estimate
// (io/resource_limits.h). Cost: one header read per file.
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
