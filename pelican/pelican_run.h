// pelican's work on a checked command line: the resonant inelastic /
// fluorescence map, four spectra per incoming energy, each in a file of its own.
//
// Checks the shapes of every matrix file (pelican/shape_check.h) and that every
// result file can be made (pelican/fluorescence_files.h), then loads and solves
// the system (pelican/pelican_system.h) and writes the map
// (pelican/fluorescence_map.h). Progress goes to `out`; the one warning line of
// solves that ended above tol goes to the error stream.
//
// Requires: a command line as readCommandLine returns it. Returns: nothing; the
// 4 npi result files are in place. Throws: InputError for a file that is missing,
// malformed or of the wrong shape, or a result file that cannot be made (all
// found before any matrix is loaded, and no result file is written), or for an
// intensity that is not finite (the files of earlier energies stay);
// std::bad_alloc when the matrices or the grids do not fit in memory. Cost: that
// of the map, per incoming energy and accepted state two conjugate-gradient solves
// and eight Lanczos chains (pelican/fluorescence_map.h).
#pragma once

#include <ostream>

#include "pelican/command_line.h"

namespace pelican {

void run(const CommandLine& line, std::ostream& out);

}  // namespace pelican
