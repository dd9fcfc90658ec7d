// marlin's work on a checked command line: the dipole matrices between two
// atomic configurations, written as five Matrix Market files.
//
// Reads the initial (A) and final (B) configuration files and writes the three
// spherical components of the dipole operator (marlin/dipolo.h), rows =
// determinants of B, columns = determinants of A, to "dipoliPlus.dat",
// "dipoliMinus.dat" and "dipoliZ.dat" in the current directory, and the linear
// polarisations x and y (marlin/linear_polarisations.h) to "dipoliX.dat" and
// "dipoliY.dat". The five files are one result (io/result_set.h): they are put in place together, and a
// failure leaves the set that was there before. Progress goes to `out`.
//
// Requires: a command line as readCommandLine returns it. Returns: nothing; the
// five files are in place. Throws: InputError for a configuration file that is
// missing or malformed, for two configurations that cannot be paired (after
// printing the pairing fault's fixed text on `out`; the message names both files),
// for a result file that cannot be made or written, or for a value that is not
// finite; std::bad_alloc when the configurations do not fit in memory. Cost: that
// of dipolo; memory: the two configurations and the five matrices.
#pragma once

#include <ostream>

#include "marlin/command_line.h"

namespace marlin {

void run(const CommandLine& line, std::ostream& out);

}  // namespace marlin
