// runProgram: what every program of the suite does around its own work.
//
// It prints the program's greeting, answers a request for help (and "--help" or
// "-h" alone with the English usage, where the program has one), runs the work
// (with freed memory kept for reuse, driver/heap_reuse.h),
// and turns every way the work can end into an exit status and at most one
// message line on the error stream:
//   - a normal end, and a request for help (the help text on standard output): 0;
//   - a refused command line (CommandLineError, io/command_line_items.h): the
//     program's refusal text on standard output, "<name>: <message>" on the error
//     stream, then the program's refusal tail there: 1;
//   - running out of memory (std::bad_alloc):
//     "<name>: out of memory: <tooLarge> are too large for this machine": 1;
//   - a bad input (InputError) or any other failure of the services (a solver that
//     did not converge, a folder that cannot be made): "<name>: <message>": 1.
// Standard output is flushed before anything goes to the error stream, so that the
// two keep their order where they share a file.
//
// Requires: argc and argv as main receives them; `work` reads the command line
// itself. Returns: the exit status for main to return. Throws: nothing derived
// from std::exception (anything else the work throws passes through). Cost: that
// of the work.
#pragma once

#include <functional>
#include <string>

// When a program shows its help.
enum class HelpRequest {
  kBareRun,     // the program run with no item
  kHelpOption,  // the one item "--help" or "-h"
};

// The fixed texts of one program, printed byte for byte.
struct ProgramTexts {
  std::string name;        // starts every line on the error stream: "<name>: "
  std::string greeting;    // printed and flushed on standard output before anything else ("" for none)
  HelpRequest helpWhen = HelpRequest::kBareRun;
  std::string help;        // printed on standard output for a request for help
  std::string usage;       // English usage, printed on standard output for "--help" or "-h"
                           // alone when the program's help is its bare run ("" for none)
  std::string refusedOut;  // printed on standard output before the message of a refused command line
  std::string refusedTail; // printed on the error stream after that message
  std::string tooLarge;    // what was too large when memory ran out, plural
};

// Runs `work` as the program described by `texts`; see above.
int runProgram(const ProgramTexts& texts, int argc, const char* const* argv, const std::function<void()>& work);
