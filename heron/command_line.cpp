#include "heron/command_line.h"

#include "io/command_line_items.h"

namespace heron {

const char* const kUsage = "usage: heron ION.toml [OUTDIR]\n";

ProgramTexts programTexts() {
  ProgramTexts t;
  t.name = "heron";
  t.helpWhen = HelpRequest::kHelpOption;
  t.help = kUsage;
  t.refusedTail = kUsage;
  t.tooLarge = "the determinant bases of this ion";
  return t;
}

CommandLine readCommandLine(int argc, const char* const* argv) {
  if (argc < 2 || argc > 3)
    throw CommandLineError("expected an ion description and at most an output folder, got " +
                           std::to_string(argc - 1) + " items");
  for (int k = 1; k < argc; ++k)
    if (argv[k][0] == '-' && argv[k][1] != '\0') throw CommandLineError("unknown option '" + std::string(argv[k]) + "'");
  return {argv[1], argc == 3 ? argv[2] : "."};
}

}  // namespace heron
