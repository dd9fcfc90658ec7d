/*
 * Holds the usage and help texts of the program and turns its arguments into an ion description
 * and an output folder. Arguments that do not fit raise CommandLineError; whether the named paths
 * exist is not examined here.
 */
#include "heron/command_line.h"

#include "io/command_line_items.h"

namespace heron {

// Shared by the help and the refusal message, so the two show the same form of call.
const char* const kUsage = "usage: heron ION.toml [OUTDIR]\n";

const char* const kHelpText =
    "\n"
    "Builds an ion from its description (TOML) into OUTDIR (default: the current folder):\n"
    "the two configurations, one Hamiltonian ingredient per term, parameters.json,\n"
    "ground_state.json (the populated initial states: S, L, Sz, Lz, Jz), the broadening\n"
    "tables and run.sh, which runs marlin, osprey, absorption_table, pelican and rixs_maps.\n"
    "Keys (see the README and examples/): element, active, [initial], [final] with\n"
    "configuration, parameters and slater_scale; title, slater_scale, radial, relativistic;\n"
    "[crystal_field] symmetry, tenDq, Ds, Dt; [field] exchange, zeeman (eV) or B (tesla);\n"
    "[spectrum] temperature, broadening, gaussian, shift, points, polarisations,\n"
    "rixs_incoming, rixs_step, rixs_points, rixs_loss, rixs_broadening, rixs_resolution.\n"
    "Energies in eV. A short summary goes to standard error, progress to standard output.\n";

ProgramTexts programTexts() {
  ProgramTexts t;
  t.name = "heron";
  t.helpWhen = HelpRequest::kHelpOption;
  t.help = std::string(kUsage) + kHelpText;
  t.refusedTail = kUsage;
  t.tooLarge = "the determinant bases of this ion";
  return t;
}

CommandLine readCommandLine(int argc, const char* const* argv) {
  // argc counts the program name, so 2 or 3 means one or two items. Checking this first guarantees
  // that argv[1] exists below.
  if (argc < 2 || argc > 3)
    throw CommandLineError("expected an ion description and at most an output folder, got " +
                           std::to_string(argc - 1) + " items");
  // A lone "-" passes as an ordinary name, while "-x" is refused instead of being taken for a file
  // or folder.
  for (int k = 1; k < argc; ++k)
    if (argv[k][0] == '-' && argv[k][1] != '\0') throw CommandLineError("unknown option '" + std::string(argv[k]) + "'");
  return {argv[1], argc == 3 ? argv[2] : "."};
}

}  // namespace heron
