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
  t.help = std::string(usage) + "\n";
  t.refusedOut = std::string(usage) + "\n";
  t.tooLarge = "the configurations of this run";
  return t;
}

CommandLine readCommandLine(int argc, const char* const* argv) {
  if (argc != 3) throw CommandLineError("expected two configuration files, got " + std::to_string(argc - 1) + " items");
  return {argv[1], argv[2]};
}

}  // namespace marlin
