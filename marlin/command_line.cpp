/*
 * Holds marlin's fixed texts and turns argv into the names of the initial and final configuration,
 * in that order.
 */
#include "marlin/command_line.h"

#include "io/command_line_items.h"

namespace marlin {

const char* usage =
    "nomeprogramma fileatomoA fileatomoB====== Il risultato viene scritto sui files dipoliPlus.dat======  "
    "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t"
    "  dipoliZero.dat======"
    "                                      "
    "dipoliMinus.dat======  \n";

ProgramTexts programTexts() {
  ProgramTexts t;
  t.name = "marlin";
  t.helpWhen = HelpRequest::kBareRun;
  // usage already ends in a newline, so the one added here leaves an empty line after it.
  t.help = std::string(usage) + "\n";
  t.usage =
      "usage: marlin initial.json final.json\n"
      "\n"
      "Dipole matrices between two atomic configurations, written in the current folder:\n"
      "dipoliPlus.dat, dipoliMinus.dat, dipoliZ.dat (the q = +1, -1, 0 components of r C1q) and\n"
      "dipoliX.dat, dipoliY.dat (light linearly polarised along x and y), Matrix Market files\n"
      "with rows = determinants of the final configuration, columns = those of the initial one.\n";
  t.refusedOut = std::string(usage) + "\n";
  t.tooLarge = "the configurations of this run";
  return t;
}

CommandLine readCommandLine(int argc, const char* const* argv) {
  // argc counts the program name too, so two files make argc 3; a single file gives argc 2 and the
  // message "got 1 items".
  if (argc != 3) throw CommandLineError("expected two configuration files, got " + std::to_string(argc - 1) + " items");
  return {argv[1], argv[2]};
}

}  // namespace marlin
