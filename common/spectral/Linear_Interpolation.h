// Linear_Interpolation<X, Y>: a table of (x, f) pairs, the broadening tables of the
// spectra, evaluated by linear interpolation inside and held constant outside.
// Instantiated for <double, double>.
#pragma once

#include <string>
#include <vector>

template <class X, class Y>
class Linear_Interpolation {
public:
  long DIM = 0;       // number of rows
  std::vector<X> x;   // abscissae, strictly increasing
  std::vector<Y> f;   // values, > 0

  // Reads the broadening-table format from `path`: blank lines and lines whose
  // first word starts with '#' are skipped; every other line holds at least `ncol`
  // blank- or tab-separated numbers, x in column 1 and f in column `col`+1
  // (1 <= col < ncol); x strictly increasing, f > 0, the step between neighbouring
  // x and the slope of f over it finite doubles, at least one row, no line
  // longer than 16 MiB. Replaces the table only when the whole file is valid.
  // Throws std::invalid_argument for a bad `col`, InputError naming the file (and
  // the line) for a file that cannot be opened or read or breaks the format.
  // Cost O(file size), memory two entries per row.
  void read_file(const std::string& path, int ncol, int col);

  // f at `at`: f[0] at or below x[0] (and for a not-a-number `at`), f[DIM-1] at
  // or above x[DIM-1], linear between the neighbouring rows otherwise. Throws
  // std::logic_error for an empty table. Cost O(log DIM).
  Y operator()(X at) const;
};

extern template class Linear_Interpolation<double, double>;
