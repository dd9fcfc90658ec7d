// rixs_maps: the maps of a folder of pelican's files, one per polarisation
// channel and their sum (rixs_maps/map_channels.h):
//   rixs_maps [--shift EV] [--resolution EV] [--title TEXT] RIXS_DIR PREFIX
// writes PREFIX_<channel>.dat for plus_xy, plus_z, minus_xy, minus_z, and
// PREFIX_sum.dat. Exit status 0 for a normal end and --help, 1 for any error
// (message on standard error, no map written).
#include <vector>

#include "driver/program_runner.h"
#include "io/result_set.h"
#include "rixs_maps/command_line.h"
#include "rixs_maps/map_channels.h"

namespace {

void run(const rixs_maps::CommandLine& line) {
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
  return runProgram(rixs_maps::programTexts(), argc, argv, [&] { run(rixs_maps::readCommandLine(argc, argv)); });
}
