// Linear_Interpolation<X, Y>: a table of (x, f) pairs read from a text file,
// evaluated by linear interpolation inside and held constant outside.
//
// read_file(path, ncol, col) reads the broadening-table format: blank lines and
// '#' lines skipped, x in column 1, f in column `col`+1 of at least `ncol` columns,
// x strictly increasing, f > 0, at least one row; anything else throws InputError
// naming the file and line. Evaluation costs O(log DIM).
#pragma once

#include <string>
#include <vector>

template <class X, class Y>
class Linear_Interpolation {
public:
  long DIM = 0;
  std::vector<X> x;
  std::vector<Y> f;

  void read_file(const std::string& path, int ncol, int col);
  Y operator()(X at) const;
};

extern template class Linear_Interpolation<double, double>;
