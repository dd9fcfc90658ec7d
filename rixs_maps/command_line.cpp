/*
 * Turns the arguments of rixs_maps into a CommandLine and supplies the fixed texts for the program
 * runner. The last two items are set aside as folder and prefix before the options are read, so an
 * option cannot take one of them as its value. Input that breaks the rules ends in a
 * CommandLineError.
 */
#include "rixs_maps/command_line.h"

#include "io/command_line_items.h"

namespace rixs_maps {

namespace {

const char* const kHelp =
    "usage: rixs_maps [--shift EV] [--resolution EV] [--title TEXT] RIXS_DIR PREFIX\n"
    "\n"
    "Turns pelican's files in RIXS_DIR into one map per polarisation channel,\n"
    "PREFIX_<channel>.dat, and their sum, PREFIX_sum.dat: lines 'incoming_eV loss_eV\n"
    "intensity', a blank line after each incoming energy. Channels: plus_xy, plus_z,\n"
    "minus_xy, minus_z (absorbed D+ or D-, emitted in the xy plane or along z).\n"
    "  --shift EV        added to the incoming photon energies (default 0)\n"
    "  --resolution EV   FWHM of the spectrometer's Gaussian along the loss (default 0)\n"
    "  --title TEXT      first line of each map, '# TEXT'\n";

}  // namespace

ProgramTexts programTexts() {
  ProgramTexts t;
  t.name = "rixs_maps";
  t.helpWhen = HelpRequest::kHelpOption;
  t.help = kHelp;
  t.refusedTail = "usage: rixs_maps [options] RIXS_DIR PREFIX (rixs_maps --help for more)\n";
  t.tooLarge = "the maps";
  return t;
}

CommandLine readCommandLine(int argc, const char* const* argv) {
  CommandLine line;
  if (argc < 3) throw CommandLineError("expected the folder of pelican's files and the prefix of the maps");
  // For "rixs_maps --shift 0.5 maps out" argc is 5 and first is 3: items 1 and 2 are options, 3
  // the folder, 4 the prefix.
  const int first = argc - 2;  // RIXS_DIR, then PREFIX
  for (int k = 1; k < first; ++k) {
    const std::string option = argv[k];
    if (option != "--shift" && option != "--resolution" && option != "--title")
      throw CommandLineError("unknown option '" + option + "'");
    if (k + 1 >= first) throw CommandLineError("option " + option + " needs a value before the folder");
    // Steps onto the value; the loop's own increment then passes it. An option given twice keeps
    // its last value.
    ++k;
    if (option == "--shift") line.shift = finiteNumberItem(argv, k, "--shift");
    else if (option == "--resolution") line.resolution = nonNegativeItem(argv, k, "--resolution");
    else line.title = argv[k];
  }
  line.folder = argv[first];
  line.prefix = argv[first + 1];
  for (const std::string& item : {line.folder, line.prefix})
    if (item.empty() || item[0] == '-') throw CommandLineError("expected a folder and a prefix, got '" + item + "'");
  return line;
}

}  // namespace rixs_maps
