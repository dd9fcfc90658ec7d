// Reading pelican's result files: one emitted spectrum per file, named
// "fluorescence_<a>_<b>_<energy>" by its polarisation pair and incoming energy
// (file units), lines "offset intensity" (file units).
#pragma once

#include <string>
#include <vector>

namespace rixs_maps {

// A polarisation channel: pelican's pair (absorbed a: 0 = D+, 2 = D-; emitted
// b: 0 = in the xy plane, 1 = Dz), its file-name tag and its description.
struct Channel {
  int absorbed, emitted;
  const char* name;
  const char* text;
};
inline constexpr Channel kChannels[4] = {{0, 0, "plus_xy", "absorbed D+, emitted in the xy plane"},
                                         {0, 1, "plus_z", "absorbed D+, emitted Dz"},
                                         {2, 0, "minus_xy", "absorbed D-, emitted in the xy plane"},
                                         {2, 1, "minus_z", "absorbed D-, emitted Dz"}};

// The spectra of one channel: for each incoming energy (file units, strictly
// ascending, also in eV) the emitted-minus-incoming offsets (file units, the same for every
// incoming energy) and the intensities.
struct ChannelSpectra {
  std::vector<double> incoming;
  std::vector<std::vector<double>> offset, intensity;
};

// Reads one pelican file into `offset` and `intensity` (appended): each line not
// blank holds exactly two finite numbers, the offset small enough to be finite
// in eV, the offsets strictly ascending or strictly descending (in eV); no line
// longer than 16 MiB. Throws InputError naming the file for a file that is not a regular file
// or cannot be read, naming the file and the line for a bad line, and for a file
// with no line. Cost O(file); memory that of the numbers.
void readPelicanSpectrum(const std::string& path, std::vector<double>& offset, std::vector<double>& intensity);

// Reads every file "fluorescence_<a>_<b>_<energy>" of `folder` for the channel
// (<energy> a whole finite number, finite in eV), by ascending energy. Throws
// InputError naming the folder when it cannot be read or holds no file of the
// channel, naming the file for one readPelicanSpectrum refuses, a second file
// of the same energy (in eV), or a file whose offsets differ from the first file's.
// Cost O(files * lines).
ChannelSpectra readChannel(const std::string& folder, const Channel& channel);

}  // namespace rixs_maps
