/*
 * Adds polarisation channels into one set of spectra and turns a set into the text of a map.
 * Channels are added index by index, which is why their grids must be identical. For the text,
 * each spectrum is converted to eV, smoothed along the loss and sorted by it.
 */
#include "rixs_maps/map_channels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <stdexcept>

#include "io/input_error.h"
#include "spectral/gaussian_convolution.h"
#include "spectral/units.h"

namespace rixs_maps {

namespace {

// printf's text of the three numbers, whole however long ("%.6f" of a large
// energy has hundreds of digits).
std::string formatted(const char* format, double a, double b, double c) {
  // The first call only measures. The second also writes a terminating null, which falls on the
  // string's own terminator, hence size() + 1.
  std::string text(std::size_t(std::snprintf(nullptr, 0, format, a, b, c)), '\0');
  std::snprintf(text.data(), text.size() + 1, format, a, b, c);
  return text;
}

}  // namespace

ChannelSpectra sumOfChannels(const std::vector<ChannelSpectra>& channels) {
  // The first channel is the starting value, so channels must not be empty.
  ChannelSpectra sum = channels.front();
  for (std::size_t c = 1; c < channels.size(); ++c) {
    if (channels[c].incoming != sum.incoming || channels[c].offset != sum.offset)
      throw InputError("the polarisation channels have different incoming energies or energy grids");
    for (std::size_t e = 0; e < sum.intensity.size(); ++e)
      for (std::size_t m = 0; m < sum.intensity[e].size(); ++m) sum.intensity[e][m] += channels[c].intensity[e][m];
  }
  // Finite intensities can still add up to infinity, as 1e308 + 1e308 does.
  for (const std::vector<double>& spectrum : sum.intensity)
    for (double v : spectrum)
      if (!std::isfinite(v)) throw InputError("the sum of the polarisation channels overflows a double");
  return sum;
}

std::string mapText(const ChannelSpectra& spectra, const std::string& title, const std::string& description,
                    double shift, double resolution) {
  if (!std::isfinite(shift)) throw std::invalid_argument("the shift is not finite");
  std::string text;
  if (!title.empty()) text += "# " + title + "\n";
  text += "# " + description + "\n";
  text += "incoming_eV loss_eV intensity\n";
  for (std::size_t e = 0; e < spectra.incoming.size(); ++e) {
    const std::vector<double>& offset = spectra.offset[e];
    std::vector<double> loss(offset.size());
    for (std::size_t m = 0; m < offset.size(); ++m) loss[m] = -offset[m] * kFileUnitInEV;
    const std::vector<double> smooth = convolveGaussian(loss, spectra.intensity[e], resolution);
    // Sorting indices keeps each loss paired with its smoothed intensity: losses 3, 1, 2 give the
    // order 1, 2, 0.
    std::vector<std::size_t> order(loss.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return loss[a] < loss[b]; });
    const double photon = spectra.incoming[e] * kFileUnitInEV + shift;
    if (!std::isfinite(photon)) throw std::invalid_argument("the shifted incoming energy is not finite");
    for (std::size_t m : order) text += formatted("%.6f %.6f %.9e\n", photon, loss[m], smooth[m]);
    text += "\n";
  }
  return text;
}

}  // namespace rixs_maps
