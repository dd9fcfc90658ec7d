// osprey's work on a checked command line: the thermally averaged absorption
// spectrum for the three dipole polarisations D+, Dz, D-, written to the result
// file.
//
// Checks the matrix shapes (osprey/shape_check.h) and that the result file can be
// made, composes the ground and excited Hamiltonians from their weighted
// ingredient files and checks them (spectral/componiH.h), solves the ground one
// for the states within DENE of the lowest, weights them by a Boltzmann
// distribution at temp, and writes, per grid energy, the energy in eV and the
// three broadened intensities (osprey/result_file.h). Progress goes to `out`.
//
// Requires: a command line as readCommandLine returns it. Returns: nothing; the
// result file is in place. Throws: InputError for a file that is missing, malformed
// or of the wrong shape, for a result file that cannot be made (after printing
// "problema di apertura file \n" on `out`) or a spectrum that is not finite; then
// no result file is written and an old one is kept. std::bad_alloc when the
// matrices or the grid do not fit in memory. Cost: one ground solve, then per
// populated ground state three Lanczos chains of the excited Hamiltonian
// (osprey/accumulaspettro.h); memory: the matrices, 3 vectors of the excited size
// and np x 3 intensities.
#pragma once

#include <ostream>

#include "osprey/command_line.h"

namespace osprey {

void run(const CommandLine& line, std::ostream& out);

}  // namespace osprey
