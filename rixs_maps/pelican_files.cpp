#include "rixs_maps/pelican_files.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "io/bounded_line.h"
#include "io/input_error.h"
#include "spectral/units.h"

namespace rixs_maps {

namespace {

// Whether an energy in file units stays finite in eV.
bool finiteInEV(double v) { return std::isfinite(v) && std::isfinite(v * kFileUnitInEV); }

// Whether x, appended to grid[start ...], keeps it strictly monotonic in eV (the
// direction set by its first two points): two offsets a rounding apart may be
// one energy in eV, and the maps are made in eV.
bool keepsMonotonic(const std::vector<double>& grid, std::size_t start, double x) {
  const std::size_t n = grid.size() - start;
  if (n == 0) return true;
  const double ev = x * kFileUnitInEV, last = grid.back() * kFileUnitInEV;
  if (ev == last) return false;
  return n == 1 || (ev > last) == (grid[start + 1] > grid[start]);
}

}  // namespace

void readPelicanSpectrum(const std::string& path, std::vector<double>& offset, std::vector<double>& intensity) {
  // A pipe, device or folder is refused by its type before it is opened (a pipe
  // with no writer would block the open for ever).
  const std::size_t start = offset.size();
  forEachBoundedLine(path, [&](const std::string& line, long number) {
    if (line.find_first_not_of(" \t\r") == std::string::npos) return;
    std::istringstream words(line);
    double x, y;
    std::string rest;
    if (!(words >> x >> y) || (words >> rest) || !finiteInEV(x) || !std::isfinite(y))
      throw InputError(path + ": line " + std::to_string(number) +
                       ": expected two finite numbers, the energy offset and the intensity");
    if (!keepsMonotonic(offset, start, x))
      throw InputError(path + ": line " + std::to_string(number) + ": the energy offsets are not strictly monotonic");
    offset.push_back(x);
    intensity.push_back(y);
  });
  if (offset.size() == start) throw InputError(path + ": no spectrum in the file");
}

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
    if (rest && *rest == '\0' && finiteInEV(energy)) files.push_back({energy, it->path().string()});
  }
  if (ec) throw InputError(folder + ": cannot read the folder: " + ec.message());
  if (files.empty()) throw InputError(folder + ": no file " + prefix + "<energy>");
  std::sort(files.begin(), files.end());
  ChannelSpectra s;
  for (std::size_t f = 0; f < files.size(); ++f) {
    const auto& [energy, path] = files[f];
    if (f > 0 && energy * kFileUnitInEV == files[f - 1].first * kFileUnitInEV)
      throw InputError(path + ": a second file for the incoming energy of " + files[f - 1].second);
    s.incoming.push_back(energy);
    s.offset.emplace_back();
    s.intensity.emplace_back();
    readPelicanSpectrum(path, s.offset.back(), s.intensity.back());
    if (s.offset.back() != s.offset.front())
      throw InputError(path + ": its energy offsets differ from those of " + files.front().second);
  }
  return s;
}

}  // namespace rixs_maps
