// Matrix Market coordinate files: the one sparse-matrix file format of the suite.
//
// Header "%%MatrixMarket matrix coordinate <real|integer> <general|symmetric>"
// (case-insensitive), '%' comment lines, the size line "rows cols entries", then
// exactly `entries` lines "row col value" with 1-based indices; blank lines allowed
// after the header; symmetric files store row >= col and mean both triangles.
// Every error throws InputError naming the file and the line.
#pragma once

#include <string>
#include <vector>

struct FormaMatrice {
  long rows = 0;
  long cols = 0;
  long entries = 0;
};

// Reads the header and the size line only. O(header).
FormaMatrice leggiForma(const std::string& path);

// Reads the whole file as 0-based triplets (a symmetric file is expanded to both
// triangles), each value multiplied by `factor`. Cost O(file size).
struct TripletteMatrice {
  FormaMatrice forma;
  std::vector<int> row;
  std::vector<int> col;
  std::vector<double> val;
};
TripletteMatrice leggiMatrixMarket(const std::string& path, double factor);
