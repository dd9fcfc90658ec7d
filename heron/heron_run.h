// heron's work on a checked command line: the configuration files, Hamiltonian
// ingredients, parameters report and run script of an ion (heron/build_ion.h),
// written into the output folder.
//
// The run script names the suite's programs in the folder of this executable.
// Requires: a command line as readCommandLine returns it. Returns: nothing; every
// file is in place. Throws: InputError for a bad ion description (naming the file
// and key) or an output folder that cannot hold the result (then nothing is
// written, an earlier result stays whole); std::filesystem::filesystem_error when
// the executable's folder cannot be found; std::bad_alloc when the determinant
// bases do not fit in memory. Progress goes to `out`, a short English summary to
// `summary`. Cost: that of buildIon.
#pragma once

#include <ostream>

#include "heron/command_line.h"

namespace heron {

void run(const CommandLine& line, std::ostream& out, std::ostream& summary);

}  // namespace heron
