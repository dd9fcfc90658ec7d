#include "rixs_maps/map_channels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <sstream>

#include "io/input_error.h"
#include "spectral/gaussian_convolution.h"
#include "spectral/units.h"

namespace rixs_maps {

namespace {

// One pelican file: its offset and intensity columns.
void readSpectrum(const std::string& path, std::vector<double>& offset, std::vector<double>& intensity) {
  std::ifstream in(path);
  if (!in) throw InputError(path + ": cannot open for reading");
  std::string line;
  long number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    std::istringstream words(line);
    double x, y;
    if (!(words >> x >> y) || !std::isfinite(x) || !std::isfinite(y))
      throw InputError(path + ": line " + std::to_string(number) + ": expected two finite numbers");
    offset.push_back(x);
    intensity.push_back(y);
  }
  if (offset.empty()) throw InputError(path + ": no spectrum in the file");
}

}  // namespace

ChannelSpectra readChannel(const std::string& folder, const Channel& channel) {
  namespace fs = std::filesystem;
  const std::string prefix =
      "fluorescence_" + std::to_string(channel.absorbed) + "_" + std::to_string(channel.emitted) + "_";
  std::vector<std::pair<double, std::string>> files;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind(prefix, 0) != 0) continue;
    char* rest = nullptr;
    const double energy = std::strtod(name.c_str() + prefix.size(), &rest);
    if (rest && *rest == '\0' && std::isfinite(energy)) files.push_back({energy, it->path().string()});
  }
  if (ec) throw InputError(folder + ": cannot read the folder: " + ec.message());
  if (files.empty()) throw InputError(folder + ": no file " + prefix + "<energy>");
  std::sort(files.begin(), files.end());
  ChannelSpectra s;
  for (const auto& [energy, path] : files) {
    s.incoming.push_back(energy);
    s.offset.emplace_back();
    s.intensity.emplace_back();
    readSpectrum(path, s.offset.back(), s.intensity.back());
    if (s.offset.back() != s.offset.front())
      throw InputError(path + ": its energy offsets differ from those of " + files.front().second);
  }
  return s;
}

ChannelSpectra sumOfChannels(const std::vector<ChannelSpectra>& channels) {
  ChannelSpectra sum = channels.front();
  for (std::size_t c = 1; c < channels.size(); ++c) {
    if (channels[c].incoming != sum.incoming || channels[c].offset != sum.offset)
      throw InputError("the polarisation channels have different incoming energies or energy grids");
    for (std::size_t e = 0; e < sum.intensity.size(); ++e)
      for (std::size_t m = 0; m < sum.intensity[e].size(); ++m) sum.intensity[e][m] += channels[c].intensity[e][m];
  }
  return sum;
}

std::string mapText(const ChannelSpectra& spectra, const std::string& title, const std::string& description,
                    double shift, double resolution) {
  if (!std::isfinite(shift)) throw std::invalid_argument("the shift is not finite");
  std::string text;
  if (!title.empty()) text += "# " + title + "\n";
  text += "# " + description + "\n";
  text += "incoming_eV loss_eV intensity\n";
  char line[120];
  for (std::size_t e = 0; e < spectra.incoming.size(); ++e) {
    const std::vector<double>& offset = spectra.offset[e];
    std::vector<double> loss(offset.size());
    for (std::size_t m = 0; m < offset.size(); ++m) loss[m] = -offset[m] * kFileUnitInEV;
    const std::vector<double> smooth = convolveGaussian(loss, spectra.intensity[e], resolution);
    std::vector<std::size_t> order(loss.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return loss[a] < loss[b]; });
    const double photon = spectra.incoming[e] * kFileUnitInEV + shift;
    for (std::size_t m : order) {
      std::snprintf(line, sizeof line, "%.6f %.6f %.9e\n", photon, loss[m], smooth[m]);
      text += line;
    }
    text += "\n";
  }
  return text;
}

}  // namespace rixs_maps
