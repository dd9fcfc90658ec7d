// The command line of absorption_table and the program's fixed texts.
//
//   absorption_table [--circular FILE] [--linear FILE] [--shift EV] [--gaussian EV]
//                    [--no-isotropic] [--title TEXT] OUT
#pragma once

#include <string>

#include "absorption_table/absorption_columns.h"
#include "driver/program_runner.h"

namespace absorption_table {

// The texts the program runner prints (help for "--help" or "-h" alone).
ProgramTexts programTexts();

struct CommandLine {
  std::string circular, linear;  // osprey results; empty when not given
  TableRequest request;
  std::string title;
  std::string output;
};

// Reads argv[1 .. argc-1]: options in any order, each with its value in the next
// item, then the output file as the last item. Throws CommandLineError for an
// unknown option, an option without its value, a width or shift that is not a
// finite number (the width also >= 0), no result given, or no output file.
CommandLine readCommandLine(int argc, const char* const* argv);

}  // namespace absorption_table
