// The command line of heron and the program's fixed texts.
//
//   heron ION.toml [OUTDIR]
//
// The ion description and the folder to write into (default: the current one);
// "--help" or "-h" alone prints the usage text.
#pragma once

#include <string>

#include "driver/program_runner.h"

namespace heron {

// "usage: heron ION.toml [OUTDIR]\n", printed for help on standard output and
// after a refusal on the error stream.
extern const char* const kUsage;

// The texts the program runner prints for heron.
ProgramTexts programTexts();

struct CommandLine {
  std::string ionFile;  // the ion description (TOML)
  std::string outdir;   // where every file goes; "." when not given
};

// Reads argv[1 .. argc-1]. Requires argc >= 1. Returns the two names (nothing is
// opened); throws CommandLineError (io/command_line_items.h) for a count other than
// one or two items, or an item that starts with a dash, taken for a mistaken
// option (a name that starts with a dash can be given as ./-name). O(argc).
CommandLine readCommandLine(int argc, const char* const* argv);

}  // namespace heron
