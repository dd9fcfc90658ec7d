// The columns of an absorption table: osprey's polarisations shifted, convolved
// with the instrumental Gaussian, and the isotropic spectrum (the sum of three orthogonal polarisations) and circular
// dichroism formed from them.
#pragma once

#include <string>
#include <vector>

namespace absorption_table {

// One osprey result: the energy column (eV) and its three intensity columns.
struct OspreyResult {
  std::vector<double> energy;
  std::vector<double> columns[3];
};

// Reads an osprey result file: one line per energy, at least four numbers
// (energy in eV, then three intensities), blank lines and '#' lines skipped.
// Throws InputError naming the file (and the line) for a file that is not a
// regular file or cannot be read, a line longer than 16 MiB or with fewer than
// four finite numbers,
// energies that are not strictly ascending or strictly descending, or no line. Cost O(file).
OspreyResult readOspreyResult(const std::string& path);

struct NamedColumn {
  std::string name;
  std::vector<double> values;
};

// What to form from the results (eV for the two widths).
struct TableRequest {
  double shift = 0.0;     // added to every energy
  double gaussian = 0.0;  // FWHM of the instrumental Gaussian; 0 for none
  bool isotropic = true;  // add the isotropic spectrum
};

// The table from the circular result (columns D+, Dz, D-) and/or the linear one
// (Dx, Dy, Dz), either may be null but not both; when both are given they must
// share the energy grid. Columns: "energy_eV"; then "D+", "Dz", "D-" (circular);
// "Dx", "Dy" (and "Dz" when there is no circular result) (linear); "isotropic",
// the sum of three orthogonal polarisations, D+ + Dz + D- or else
// Dx + Dy + Dz; "XMCD" = D+ - D- (circular). Every intensity column is
// convolved with the Gaussian before the sums are formed (they are linear, so
// the order does not matter). Throws InputError when neither result is given or
// the grids differ or a value of the table overflows a double,
// std::invalid_argument for a bad width or shift (see
// spectral/gaussian_convolution.h). Cost O(columns * points * points within nine
// Gaussian standard deviations).
std::vector<NamedColumn> absorptionColumns(const OspreyResult* circular, const OspreyResult* linear,
                                           const TableRequest& request);

// The table as text: "# <title>" when the title is not empty, "# shift <s> eV,
// Gaussian FWHM <w> eV" (the request's), a line of the column names, then one line per energy (energy with 10 decimals, intensities
// with 17 significant digits, so that sums of columns can be checked to
// rounding). Cost O(table).
std::string tableText(const std::vector<NamedColumn>& columns, const std::string& title, const TableRequest& request);

}  // namespace absorption_table
