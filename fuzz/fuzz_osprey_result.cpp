// osprey's result files under arbitrary bytes, read as absorption_table reads
// them, and the table made from what was read.
//
// Properties checked for every input:
// - a refusal is an InputError naming the file ("<path>: " then the line and
//   "expected four finite numbers", "no spectrum in the file", or a failure to
//   open or read);
// - an accepted file gives at least one energy, strictly ascending or
//   descending, three columns of its length, every number finite;
// - the result written back with 17 digits reads back to the same, bit for bit;
// - the table of the result given as both circular and linear has the
//   documented columns: the energies, the five polarisations as read, the
//   isotropic sum D+ + Dz + D- and the XMCD D+ - D- (or the documented overflow
//   refusal); its text reads back to the columns (energies to 10 decimals,
//   intensities exactly);
// - energies strictly monotonic: with an instrumental Gaussian the table keeps
//   its length (or is refused as overflowing).
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>

#include "absorption_table/absorption_columns.h"
#include "fuzz_support.h"
#include "io/input_error.h"

namespace {

using namespace absorption_table;

// Grids up to this length are also convolved (the convolution costs the square).
constexpr std::size_t kMostConvolvedPoints = 256;

void checkRefusal(const std::string& message, const std::string& path) {
  const std::string named = path + ": ";
  bool documented = false;
  for (const char* form : {"expected four finite numbers", "not strictly monotonic", "longer than 16 MiB", "no spectrum in the file", "cannot open for reading",
                           "cannot read the file"})
    documented = documented || message.find(form) != std::string::npos;
  fuzz::require(fuzz::startsWith(message, named) && documented, "refusal does not name the file: " + message);
  if (message.find("expected four") != std::string::npos || message.find("monotonic") != std::string::npos)
    fuzz::require(fuzz::startsWith(message, named + "line "), "refused line not named: " + message);
}

void checkResult(const OspreyResult& r) {
  fuzz::require(!r.energy.empty(), "accepted a file with no spectrum");
  for (const std::vector<double>& c : r.columns) fuzz::require(c.size() == r.energy.size(), "columns of other lengths");
  for (std::size_t i = 0; i < r.energy.size(); ++i) {
    fuzz::require(std::isfinite(r.energy[i]), "energy not finite");
    for (const std::vector<double>& c : r.columns) fuzz::require(std::isfinite(c[i]), "intensity not finite");
    if (i >= 1) fuzz::require(r.energy[i] != r.energy[i - 1], "energies repeated");
    if (i >= 2)
      fuzz::require((r.energy[i] > r.energy[i - 1]) == (r.energy[1] > r.energy[0]), "energies not strictly monotonic");
  }
}

void checkWrittenBack(const OspreyResult& r) {
  const std::string copy = fuzz::scratchFolder() + "/result.dat";
  {
    std::ofstream out(copy);
    out << "# energy D+ Dz D-\n";
    char line[120];
    for (std::size_t i = 0; i < r.energy.size(); ++i) {
      std::snprintf(line, sizeof line, "%.17g %.17g %.17g %.17g\n", r.energy[i], r.columns[0][i], r.columns[1][i],
                    r.columns[2][i]);
      out << line;
    }
  }
  const OspreyResult back = readOspreyResult(copy);
  fuzz::require(back.energy == r.energy, "energies written back read otherwise");
  for (int c = 0; c < 3; ++c) fuzz::require(back.columns[c] == r.columns[c], "intensities written back read otherwise");
}

// The table's text read back: its lines of numbers, after the settings line and
// the column names.
void checkTableText(const std::vector<NamedColumn>& table) {
  const std::string text = tableText(table, "", TableRequest{});
  std::istringstream lines(text);
  std::string line;
  std::getline(lines, line);
  fuzz::require(line == "# shift 0 eV, Gaussian FWHM 0 eV", "settings line: " + line);
  std::getline(lines, line);
  fuzz::require(line == "energy_eV D+ Dz D- Dx Dy isotropic XMCD", "column names: " + line);
  std::size_t row = 0;
  while (std::getline(lines, line)) {
    fuzz::require(row < table[0].values.size(), "more lines than energies");
    const char* at = line.c_str();
    for (std::size_t c = 0; c < table.size(); ++c) {
      char* end = nullptr;
      const double v = std::strtod(at, &end);
      fuzz::require(end != at, "a line of the table has too few numbers: " + line);
      const double expected = table[c].values[row];
      if (c == 0)
        fuzz::require(std::fabs(v - expected) <= 0.6e-10 + 4 * std::numeric_limits<double>::epsilon() * std::fabs(expected),
                      "energy printed otherwise: " + line);
      else
        fuzz::require(v == expected, "intensity printed otherwise: " + line);
      at = end;
    }
    fuzz::require(*at == '\0', "a line of the table has too many numbers: " + line);
    ++row;
  }
  fuzz::require(row == table[0].values.size(), "fewer lines than energies");
}

void checkTable(const OspreyResult& r) {
  std::vector<NamedColumn> table;
  try {
    table = absorptionColumns(&r, &r, TableRequest{});
  } catch (const InputError& e) {
    fuzz::require(std::string(e.what()).find("overflows a double") != std::string::npos, std::string("table refused: ") + e.what());
    return;
  }
  const std::vector<const std::vector<double>*> expected = {&r.energy,     &r.columns[0], &r.columns[1],
                                                            &r.columns[2], &r.columns[0], &r.columns[1]};
  fuzz::require(table.size() == 8, "the table does not have eight columns");
  for (std::size_t c = 0; c < expected.size(); ++c) fuzz::require(table[c].values == *expected[c], "column " + table[c].name + " is not as read");
  for (std::size_t i = 0; i < r.energy.size(); ++i) {
    fuzz::require(table[6].values[i] == r.columns[0][i] + r.columns[1][i] + r.columns[2][i], "isotropic is not the sum");
    fuzz::require(table[7].values[i] == r.columns[0][i] - r.columns[2][i], "XMCD is not D+ - D-");
  }
  checkTableText(table);
}

void checkConvolved(const OspreyResult& r) {
  if (r.energy.size() > kMostConvolvedPoints) return;
  TableRequest request;
  request.gaussian = 0.5;
  try {
    const std::vector<NamedColumn> table = absorptionColumns(&r, nullptr, request);
    for (const NamedColumn& c : table) fuzz::require(c.values.size() == r.energy.size(), "convolved column of another length");
  } catch (const InputError& e) {
    fuzz::require(std::string(e.what()).find("overflows a double") != std::string::npos, std::string("convolution refused: ") + e.what());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzz::InputFile file("result.dat");
  const std::string& path = file.hold(data, size);
  OspreyResult r;
  try {
    r = readOspreyResult(path);
  } catch (const InputError& e) {
    checkRefusal(e.what(), path);
    return 0;
  }
  checkResult(r);
  checkWrittenBack(r);
  checkTable(r);
  checkConvolved(r);
  return 0;
}
