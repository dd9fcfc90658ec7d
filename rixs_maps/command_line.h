// The command line of rixs_maps and the program's fixed texts.
//
//   rixs_maps [--shift EV] [--resolution EV] [--title TEXT] RIXS_DIR PREFIX
#pragma once

#include <string>

#include "driver/program_runner.h"

namespace rixs_maps {

// The texts the program runner prints (help for "--help" or "-h" alone).
ProgramTexts programTexts();

struct CommandLine {
  double shift = 0.0;       // eV, added to the incoming photon energies
  double resolution = 0.0;  // eV, FWHM of the spectrometer's Gaussian along the loss
  std::string title;        // first line of each map; empty for none
  std::string folder;       // pelican's files
  std::string prefix;       // of the maps' names
};

// Reads argv[1 .. argc-1]: options, each with its value in the next item, then
// the folder and the prefix as the last two items. Throws CommandLineError for
// fewer than two items, an unknown option, an option without its value before
// the folder, a shift that is not a finite number, a resolution that is not a
// finite number >= 0, or a folder or prefix that is empty or starts with '-'.
CommandLine readCommandLine(int argc, const char* const* argv);

}  // namespace rixs_maps
