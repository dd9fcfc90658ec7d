// The maps of a folder of pelican's files: one per polarisation channel and their
// sum, on photon energy and energy loss in eV, the spectrometer's resolution
// applied along the loss.
#pragma once

#include <string>
#include <vector>

#include "rixs_maps/pelican_files.h"

namespace rixs_maps {

// The sum of the four channels (same incoming energies and offsets; throws
// InputError otherwise, or when a sum overflows a double). O(size).
ChannelSpectra sumOfChannels(const std::vector<ChannelSpectra>& channels);

// The map as text: "# <title>" (when given), "# <description>", a line of column
// names "incoming_eV loss_eV intensity", then for each incoming energy (times
// 27.2, plus `shift`) its lines by ascending loss (= -offset times 27.2), the
// intensities convolved along the loss with a Gaussian of FWHM `resolution` eV
// (0: none; spectral/gaussian_convolution.h), and a blank line after each
// incoming energy (the layout gnuplot reads as a grid). Throws
// std::invalid_argument for a bad shift or resolution, or a shifted incoming
// energy that is not finite. Cost O(size * points
// within nine standard deviations).
std::string mapText(const ChannelSpectra& spectra, const std::string& title, const std::string& description,
                    double shift, double resolution);

}  // namespace rixs_maps
