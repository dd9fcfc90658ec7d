// rixs_maps: the maps of a folder of pelican's files, one per polarisation
// channel and their sum (rixs_maps/map_channels.h):
//   rixs_maps [--shift EV] [--resolution EV] [--title TEXT] RIXS_DIR PREFIX
// writes PREFIX_<channel>.dat for plus_xy, plus_z, minus_xy, minus_z, and
// PREFIX_sum.dat. Exit status 0 for a normal end and --help, 1 for any error
// (message on standard error, no map written).
#include <string>

#include "driver/program_runner.h"
#include "io/command_line_items.h"
#include "io/result_set.h"
#include "rixs_maps/map_channels.h"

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

struct CommandLine {
  double shift = 0.0, resolution = 0.0;
  std::string title, folder, prefix;
};

CommandLine readCommandLine(int argc, const char* const* argv) {
  CommandLine line;
  if (argc < 3) throw CommandLineError("expected the folder of pelican's files and the prefix of the maps");
  const int first = argc - 2;  // RIXS_DIR, then PREFIX
  for (int k = 1; k < first; ++k) {
    const std::string option = argv[k];
    if (option != "--shift" && option != "--resolution" && option != "--title")
      throw CommandLineError("unknown option '" + option + "'");
    if (k + 1 >= first) throw CommandLineError("option " + option + " needs a value before the folder");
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

void run(const CommandLine& line) {
  using namespace rixs_maps;
  std::vector<ChannelSpectra> channels;
  for (const Channel& c : kChannels) channels.push_back(readChannel(line.folder, c));
  const ChannelSpectra sum = sumOfChannels(channels);
  ResultSet maps;
  for (std::size_t c = 0; c < channels.size(); ++c)
    maps.add(line.prefix + "_" + kChannels[c].name + ".dat", "output file")
        .write(mapText(channels[c], line.title, kChannels[c].text, line.shift, line.resolution));
  maps.add(line.prefix + "_sum.dat", "output file")
      .write(mapText(sum, line.title, "sum of the four polarisation channels", line.shift, line.resolution));
  maps.commit();
}

}  // namespace

int main(int argc, char** argv) {
  ProgramTexts texts;
  texts.name = "rixs_maps";
  texts.helpWhen = HelpRequest::kHelpOption;
  texts.help = kHelp;
  texts.refusedTail = "usage: rixs_maps [options] RIXS_DIR PREFIX (rixs_maps --help for more)\n";
  texts.tooLarge = "the maps";
  return runProgram(texts, argc, argv, [&] { run(readCommandLine(argc, argv)); });
}
