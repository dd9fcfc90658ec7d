/*
 * Holds the help text and turns the argument list into a checked request in one pass. The last
 * item is set aside as the output file before the options are walked, so no option can take it as
 * its value. Number checks happen during the walk, while rules about the whole line come after it.
 */
#include "absorption_table/command_line.h"

#include "io/command_line_items.h"

namespace absorption_table {

namespace {

const char* const kHelp =
    "usage: absorption_table [--circular FILE] [--linear FILE] [--shift EV] [--gaussian EV]\n"
    "                        [--no-isotropic] [--title TEXT] OUT\n"
    "\n"
    "Turns osprey's absorption results into one table with named columns, in OUT.\n"
    "  --circular FILE  osprey's result for the D+, Dz, D- matrices\n"
    "  --linear FILE    osprey's result for the Dx, Dy, Dz matrices\n"
    "  --shift EV       added to every photon energy (default 0)\n"
    "  --gaussian EV    full width at half maximum of the instrumental Gaussian,\n"
    "                   applied on top of the Lorentzian lines, area kept (default 0)\n"
    "  --no-isotropic   leave out the isotropic spectrum D+ + Dz + D-\n"
    "  --title TEXT     written as the first line, '# TEXT'\n"
    "Columns: energy_eV, then D+ Dz D- (circular), Dx Dy (linear), isotropic, and\n"
    "XMCD = D+ - D- when the circular result is given.\n";

}  // namespace

ProgramTexts programTexts() {
  ProgramTexts t;
  t.name = "absorption_table";
  t.helpWhen = HelpRequest::kHelpOption;
  t.help = kHelp;
  t.refusedTail = "usage: absorption_table [options] OUT (absorption_table --help for more)\n";
  t.tooLarge = "the spectra";
  return t;
}

CommandLine readCommandLine(int argc, const char* const* argv) {
  CommandLine line;
  // With no item after the program name this is 0 and is refused below.
  const int last = argc - 1;  // the output file
  if (last < 1) throw CommandLineError("expected options and the output file, got no item");
  for (int k = 1; k < last; ++k) {
    const std::string option = argv[k];
    if (option == "--no-isotropic") {
      line.request.isotropic = false;
      continue;
    }
    // The name is tested before the value is looked for, so a misspelt option is reported as
    // unknown even when nothing follows it.
    if (option != "--circular" && option != "--linear" && option != "--title" && option != "--shift" &&
        option != "--gaussian")
      throw CommandLineError("unknown option '" + option + "'");
    // For "--shift OUT", argc is 3 and last is 2; at k = 1 the next item is already the output
    // file, so the value is missing.
    if (k + 1 >= last) throw CommandLineError("option " + option + " needs a value before the output file");
    // The value is taken even if it begins with '-', as a negative shift does. A repeated option
    // overwrites the earlier value.
    ++k;
    if (option == "--circular") line.circular = argv[k];
    else if (option == "--linear") line.linear = argv[k];
    else if (option == "--title") line.title = argv[k];
    else if (option == "--shift") line.request.shift = finiteNumberItem(argv, k, "--shift");
    else line.request.gaussian = nonNegativeItem(argv, k, "--gaussian");
  }
  line.output = argv[last];
  // Catches a line that ends in an option, such as "--no-isotropic" alone, which would otherwise
  // name the output.
  if (line.output.empty() || line.output[0] == '-')
    throw CommandLineError("expected the output file as the last item, got '" + line.output + "'");
  // Empty stands for "not given", so an option passed with an empty file name counts as absent.
  if (line.circular.empty() && line.linear.empty())
    throw CommandLineError("give at least one osprey result, --circular FILE or --linear FILE");
  return line;
}

}  // namespace absorption_table
