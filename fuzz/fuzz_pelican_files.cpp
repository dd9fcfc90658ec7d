// Folders of pelican's files under arbitrary bytes, read as rixs_maps reads
// them, and the maps made from what was read.
//
// An input is pieces separated by lines "--"; each piece is one file of the
// channel plus_xy: its first line the energy part of the name
// ("fluorescence_0_0_<first line>"; a line that cannot be a file name gives the
// piece's number), the rest its content. Properties checked for every input:
// - a refusal is an InputError naming the folder or one of its files, in one of
//   the documented forms;
// - an accepted channel has strictly ascending incoming energies, the same
//   offsets for each, intensities of their length, everything finite in eV;
// - the channel written back (names and numbers in 17 digits) reads back to the
//   same, bit for bit;
// - four copies of the channel sum to four times it (to rounding), or the sum
//   is refused as overflowing;
// - the map's text holds, for each incoming energy, its line "incoming loss
//   intensity" for every point (in the map's own digits), losses ascending, a
//   blank line after each energy; with a spectrometer resolution it keeps its
//   length.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "fuzz_support.h"
#include "io/input_error.h"
#include "rixs_maps/map_channels.h"
#include "spectral/units.h"

namespace {

namespace fs = std::filesystem;
using namespace rixs_maps;

constexpr std::size_t kMostFiles = 16;
// Spectra up to this length are also convolved (the convolution costs the square).
constexpr std::size_t kMostConvolvedPoints = 256;

std::string printed(const char* format, double v) {
  std::string text(std::size_t(std::snprintf(nullptr, 0, format, v)), '\0');
  std::snprintf(text.data(), text.size() + 1, format, v);
  return text;
}

// A fresh, empty folder of the scratch folder.
std::string emptyFolder(const std::string& name) {
  const std::string folder = fuzz::scratchFolder() + "/" + name;
  fs::remove_all(folder);
  fs::create_directory(folder);
  return folder;
}

void writeFiles(const std::string& folder, const std::string& input) {
  std::vector<std::string> pieces(1);
  std::istringstream lines(input);
  for (std::string line; std::getline(lines, line);)
    if (line == "--") pieces.emplace_back();
    else pieces.back() += line + "\n";
  for (std::size_t k = 0; k < pieces.size() && k < kMostFiles; ++k) {
    const std::size_t end = pieces[k].find('\n');
    std::string energy = pieces[k].substr(0, end);
    if (energy.empty() || energy.size() > 64 || energy.find_first_of(std::string("/\0", 2)) != std::string::npos)
      energy = printed("%e", double(k));
    std::ofstream(folder + "/fluorescence_0_0_" + energy) << pieces[k].substr(end == std::string::npos ? pieces[k].size() : end + 1);
  }
}

void checkRefusal(const std::string& message, const std::string& folder) {
  fuzz::require(fuzz::startsWith(message, folder + ": ") || fuzz::startsWith(message, folder + "/fluorescence_0_0_"),
                "refusal names neither the folder nor a file: " + message);
  bool documented = false;
  for (const char* form : {": cannot read the folder", ": no file fluorescence_0_0_<energy>", ": line ",
                           ": no spectrum in the file", ": a second file for the incoming energy of ",
                           ": its energy offsets differ from those of ", ": cannot open for reading",
                           ": cannot read the file"})
    documented = documented || message.find(form) != std::string::npos;
  fuzz::require(documented, "refusal in no documented form: " + message);
}

bool finiteInEV(double v) { return std::isfinite(v) && std::isfinite(v * kFileUnitInEV); }

void checkChannel(const ChannelSpectra& s) {
  const std::size_t n = s.incoming.size();
  fuzz::require(n >= 1 && s.offset.size() == n && s.intensity.size() == n, "energy counts differ");
  for (std::size_t e = 0; e < n; ++e) {
    fuzz::require(finiteInEV(s.incoming[e]), "incoming energy not finite in eV");
    if (e > 0)
      fuzz::require(s.incoming[e] * kFileUnitInEV > s.incoming[e - 1] * kFileUnitInEV,
                    "incoming energies not strictly ascending in eV");
    fuzz::require(!s.offset[e].empty() && s.offset[e] == s.offset[0], "offsets differ between incoming energies");
    fuzz::require(s.intensity[e].size() == s.offset[e].size(), "intensities and offsets of other lengths");
    for (std::size_t m = 0; m < s.offset[e].size(); ++m)
      fuzz::require(finiteInEV(s.offset[e][m]) && std::isfinite(s.intensity[e][m]), "a number not finite");
  }
  const std::vector<double>& x = s.offset[0];
  for (std::size_t m = 2; m < x.size(); ++m)
    fuzz::require((x[m] * kFileUnitInEV - x[m - 1] * kFileUnitInEV) * (x[1] * kFileUnitInEV - x[0] * kFileUnitInEV) > 0,
                  "offsets not strictly monotonic in eV");
  if (x.size() > 1) fuzz::require(x[1] * kFileUnitInEV != x[0] * kFileUnitInEV, "offsets not strictly monotonic in eV");
}

void checkWrittenBack(const ChannelSpectra& s) {
  const std::string folder = emptyFolder("written_back");
  for (std::size_t e = 0; e < s.incoming.size(); ++e) {
    std::ofstream out(folder + "/fluorescence_0_0_" + printed("%.17g", s.incoming[e]));
    for (std::size_t m = 0; m < s.offset[e].size(); ++m)
      out << printed("%.17g", s.offset[e][m]) << ' ' << printed("%.17g", s.intensity[e][m]) << '\n';
  }
  const ChannelSpectra back = readChannel(folder, kChannels[0]);
  fuzz::require(back.incoming == s.incoming && back.offset == s.offset && back.intensity == s.intensity,
                "the channel written back reads otherwise");
}

void checkSum(const ChannelSpectra& s) {
  ChannelSpectra sum;
  try {
    sum = sumOfChannels({s, s, s, s});
  } catch (const InputError& e) {
    fuzz::require(std::string(e.what()).find("overflows a double") != std::string::npos, std::string("sum refused: ") + e.what());
    return;
  }
  fuzz::require(sum.incoming == s.incoming && sum.offset == s.offset, "the sum has other energies");
  for (std::size_t e = 0; e < s.incoming.size(); ++e)
    for (std::size_t m = 0; m < s.offset[e].size(); ++m) {
      const double four = 4 * s.intensity[e][m];
      fuzz::require(std::fabs(sum.intensity[e][m] - four) <= 4 * std::numeric_limits<double>::epsilon() * std::fabs(four),
                    "the sum of four copies is not four times the channel");
    }
}

void checkMap(const ChannelSpectra& s) {
  const std::string text = mapText(s, "title", "channel", 0.0, 0.0);
  std::istringstream lines(text);
  std::string line;
  for (const char* expected : {"# title", "# channel", "incoming_eV loss_eV intensity"}) {
    std::getline(lines, line);
    fuzz::require(line == expected, "map header line: " + line);
  }
  for (std::size_t e = 0; e < s.incoming.size(); ++e) {
    const double shift = 0.0;  // as the map adds it: -0 becomes +0
    const std::string photon = printed("%.6f", s.incoming[e] * kFileUnitInEV + shift);
    std::vector<std::string> expected, found;
    for (std::size_t m = 0; m < s.offset[e].size(); ++m)
      expected.push_back(photon + " " + printed("%.6f", -s.offset[e][m] * kFileUnitInEV) + " " +
                         printed("%.9e", s.intensity[e][m]));
    double lastLoss = -std::numeric_limits<double>::infinity();
    for (std::size_t m = 0; m < expected.size(); ++m) {
      fuzz::require(bool(std::getline(lines, line)), "the map ends early");
      const double loss = std::strtod(line.c_str() + photon.size(), nullptr);
      fuzz::require(loss >= lastLoss, "losses not ascending: " + line);
      lastLoss = loss;
      found.push_back(line);
    }
    std::sort(expected.begin(), expected.end());
    std::sort(found.begin(), found.end());
    fuzz::require(found == expected, "the map's lines of an incoming energy are not its points");
    fuzz::require(std::getline(lines, line) && line.empty(), "no blank line after an incoming energy");
  }
  fuzz::require(!std::getline(lines, line), "the map has lines after its last energy");
}

void checkResolution(const ChannelSpectra& s) {
  if (s.offset[0].size() > kMostConvolvedPoints || s.incoming.size() > 2) return;
  const std::string text = mapText(s, "", "channel", 0.0, 0.3);
  const std::size_t lines = std::size_t(std::count(text.begin(), text.end(), '\n'));
  fuzz::require(lines == 2 + s.incoming.size() * (s.offset[0].size() + 1), "the convolved map has another length");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string folder = emptyFolder("channel");
  writeFiles(folder, std::string(reinterpret_cast<const char*>(data), size));
  ChannelSpectra s;
  try {
    s = readChannel(folder, kChannels[0]);
  } catch (const InputError& e) {
    checkRefusal(e.what(), folder);
    return 0;
  }
  checkChannel(s);
  checkWrittenBack(s);
  checkSum(s);
  checkMap(s);
  checkResolution(s);
  return 0;
}
