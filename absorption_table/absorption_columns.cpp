/*
 * Reads spectra from text, forms the output columns and prints them as a table. The reader checks
 * each line as it comes, so later steps can rely on finite numbers and a strictly monotonic grid.
 * The table is built by appending, and derived columns look up earlier ones by name, which makes
 * the order of the steps matter. Nothing is kept between calls, and bad input ends in an
 * exception.
 */
#include "absorption_table/absorption_columns.h"

#include <array>
#include <cmath>
#include <stdexcept>
#include <cstdio>
#include <sstream>

#include "io/bounded_line.h"
#include "io/input_error.h"
#include "spectral/energy_shift.h"
#include "spectral/gaussian_convolution.h"

namespace absorption_table {

namespace {

// printf's text of one number, whole however long ("%.10f" of a large energy
// has hundreds of digits).
std::string formatted(const char* format, double v) {
  // The first call only measures: it returns the length without the terminating null. The second
  // is given one byte more, since snprintf cuts the last character otherwise; the null lands on
  // the string's own terminator.
  std::string text(std::size_t(std::snprintf(nullptr, 0, format, v)), '\0');
  std::snprintf(text.data(), text.size() + 1, format, v);
  return text;
}

}  // namespace

OspreyResult readOspreyResult(const std::string& path) {
  OspreyResult r;
  // A pipe, device or folder is refused by its type before it is opened (a pipe
  // with no writer would block the open for ever).
  forEachBoundedLine(path, [&](const std::string& line, long number) {
    // Counting '\r' as blank lets the empty lines of a file with CRLF endings be skipped too.
    const std::size_t start = line.find_first_not_of(" \t\r");
    if (start == std::string::npos || line[start] == '#') return;
    std::istringstream words(line);
    double v[4];
    // Whatever follows the fourth number on the line is not looked at.
    for (double& x : v)
      if (!(words >> x) || !std::isfinite(x))
        throw InputError(path + ": line " + std::to_string(number) + ": expected four finite numbers (energy, three intensities)");
    const std::size_t n = r.energy.size();
    // The first two energies fix the direction. After 700 and 701, a 700.5 is refused: it is not
    // above 701, while the grid rises. Equality needs its own test, since on a falling grid "not
    // above" would let a repeat pass.
    if (n > 0 && (v[0] == r.energy.back() || (n > 1 && (v[0] > r.energy.back()) != (r.energy[1] > r.energy[0]))))
      throw InputError(path + ": line " + std::to_string(number) + ": the energies are not strictly monotonic");
    r.energy.push_back(v[0]);
    for (int c = 0; c < 3; ++c) r.columns[c].push_back(v[c + 1]);
  });
  if (r.energy.empty()) throw InputError(path + ": no spectrum in the file");
  return r;
}

std::vector<NamedColumn> absorptionColumns(const OspreyResult* circular, const OspreyResult* linear,
                                           const TableRequest& request) {
  if (!circular && !linear) throw InputError("no spectrum given: neither a circular nor a linear result");
  if (circular && linear && circular->energy != linear->energy)
    throw InputError("the circular and the linear results have different energy grids");
  const std::vector<double>& energy = circular ? circular->energy : linear->energy;
  std::vector<NamedColumn> table;
  table.push_back({"energy_eV", shiftEnergies(energy, request.shift)});
  // Convolves on the unshifted grid; a constant shift leaves the distances between energies as
  // they are.
  auto add = [&](const std::string& name, const std::vector<double>& values) {
    table.push_back({name, convolveGaussian(energy, values, request.gaussian)});
  };
  if (circular) {
    add("D+", circular->columns[0]);
    add("Dz", circular->columns[1]);
    add("D-", circular->columns[2]);
  }
  if (linear) {
    add("Dx", linear->columns[0]);
    add("Dy", linear->columns[1]);
    // With both results given, the circular one has already supplied Dz, and names must stay
    // unique for the lookup below.
    if (!circular) add("Dz", linear->columns[2]);
  }
  // The reference points into the table, so it must not be held across a push_back, which may move
  // the columns. The sums below are therefore completed in a separate vector first.
  auto column = [&](const std::string& name) -> const std::vector<double>& {
    for (const NamedColumn& c : table)
      if (c.name == name) return c.values;
    throw std::logic_error("absorption table: no column " + name);
  };
  const std::size_t n = energy.size();
  if (request.isotropic) {
    const std::array<std::string, 3> names =
        circular ? std::array<std::string, 3>{"D+", "Dz", "D-"} : std::array<std::string, 3>{"Dx", "Dy", "Dz"};
    std::vector<double> sum(n);
    for (std::size_t i = 0; i < n; ++i) sum[i] = column(names[0])[i] + column(names[1])[i] + column(names[2])[i];
    table.push_back({"isotropic", sum});
  }
  if (circular) {
    std::vector<double> xmcd(n);
    for (std::size_t i = 0; i < n; ++i) xmcd[i] = column("D+")[i] - column("D-")[i];
    table.push_back({"XMCD", xmcd});
  }
  // Checked last so that the sums are covered too: 1e308 + 1e308 is infinite although both terms
  // are finite.
  for (const NamedColumn& c : table)
    for (double v : c.values)
      if (!std::isfinite(v)) throw InputError("the column " + c.name + " of the absorption table overflows a double");
  return table;
}

std::string tableText(const std::vector<NamedColumn>& columns, const std::string& title, const TableRequest& request) {
  std::string text;
  if (!title.empty()) text += "# " + title + "\n";
  // %.15g takes at most 22 characters for a finite number, so the line fits whatever the settings.
  char settings[160];
  std::snprintf(settings, sizeof settings, "# shift %.15g eV, Gaussian FWHM %.15g eV\n", request.shift, request.gaussian);
  text += settings;
  for (std::size_t c = 0; c < columns.size(); ++c) text += (c ? " " : "") + columns[c].name;
  text += "\n";
  // Needs at least one column, and no column shorter than the first.
  for (std::size_t i = 0; i < columns.front().values.size(); ++i) {
    text += formatted("%.10f", columns[0].values[i]);
    for (std::size_t c = 1; c < columns.size(); ++c) text += formatted(" %.16e", columns[c].values[i]);
    text += "\n";
  }
  return text;
}

}  // namespace absorption_table
