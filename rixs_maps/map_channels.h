// The maps of a folder of pelican's files: one per polarisation channel and their
// sum, on photon energy and energy loss in eV, the spectrometer's resolution
// applied along the loss.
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

// The spectra of one channel: for each incoming energy (file units, ascending)
// the emitted-minus-incoming offsets (file units) and the intensities.
struct ChannelSpectra {
  std::vector<double> incoming;
  std::vector<std::vector<double>> offset, intensity;
};

// Reads every file "fluorescence_<a>_<b>_<energy>" of `folder` for the channel.
// Throws InputError naming the folder when it cannot be read or holds no file of
// the channel, naming the file for a line that is not two finite numbers or a
// file whose offsets differ from the first file's. Cost O(files * lines).
ChannelSpectra readChannel(const std::string& folder, const Channel& channel);

// The sum of the four channels (same incoming energies and offsets; throws
// InputError otherwise). O(size).
ChannelSpectra sumOfChannels(const std::vector<ChannelSpectra>& channels);

// The map as text: "# <title>" (when given), "# <description>", a line of column
// names "incoming_eV loss_eV intensity", then for each incoming energy (times
// 27.2, plus `shift`) its lines by ascending loss (= -offset times 27.2), the
// intensities convolved along the loss with a Gaussian of FWHM `resolution` eV
// (0: none; spectral/gaussian_convolution.h), and a blank line after each
// incoming energy (the layout gnuplot reads as a grid). Throws
// std::invalid_argument for a bad shift or resolution. Cost O(size * points
// within nine standard deviations).
std::string mapText(const ChannelSpectra& spectra, const std::string& title, const std::string& description,
                    double shift, double resolution);

}  // namespace rixs_maps
