// The command line of marlin and the program's fixed texts.
//
//   marlin fileatomoA fileatomoB
//
// The initial (A) and final (B) configuration files; the bare command prints the
// usage text.
#pragma once

#include <string>

#include "driver/program_runner.h"

namespace marlin {

// The usage text, printed for the bare command and for a wrong item count.
extern const char* usage;

// The texts the program runner prints for marlin.
ProgramTexts programTexts();

struct CommandLine {
  std::string fileatomoA;  // initial configuration
  std::string fileatomoB;  // final configuration
};

// Reads argv[1] and argv[2]. Requires argc >= 1. Returns the two file names
// (not yet opened); throws CommandLineError (io/command_line_items.h) unless there
// are exactly two items. O(1).
CommandLine readCommandLine(int argc, const char* const* argv);

}  // namespace marlin
