// Matrix Market coordinate files: the one sparse-matrix file format of the suite.
//
// Header "%%MatrixMarket matrix coordinate <real|integer> <general|symmetric>"
// (case-insensitive), '%' comment lines, the size line "rows cols entries", then
// exactly `entries` lines "row col value" with 1-based indices; blank lines allowed
// after the header; symmetric files store row >= col and mean both triangles.
// Every error throws InputError naming the file and the line.
#pragma once

#include "io/whole_file.h"

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

struct MatrixShape {
  long rows = 0;
  long cols = 0;
  long entries = 0;
};

// Reads the header and the size line only. O(header).
MatrixShape readShape(const std::string& path);

// Reads the whole file as 0-based triplets (a symmetric file is expanded to both
// triangles), each value multiplied by `factor`. Cost O(file size).
struct MatrixTriplets {
  MatrixShape shape;
  std::vector<int> row;
  std::vector<int> col;
  std::vector<double> val;
};
MatrixTriplets readMatrixMarket(const std::string& path, double factor);

// A batch of entries handed over by MatrixMarketReader::forEachBatch: n 0-based
// positions (row[k], col[k]) and, when values were asked for, val[k] (else null).
struct EntryBatch {
  const int* row;
  const int* col;
  const double* val;
  std::size_t n;
};

// Streams the entries of one Matrix Market file without holding the file in memory.
//
// The constructor opens the file and reads the header and the size line. Each call
// of forEachBatch reads the entries from the start, in blocks of a few MB, and hands them
// over in batches (a symmetric file's off-diagonal entries come twice, as (i, j)
// and (j, i)). With `withValues` false only the indices are parsed and checked, which
// is several times faster: callers use it to count entries per row before a second,
// full pass. Errors throw InputError naming the file and line. Cost O(file size).
class MatrixMarketReader {
public:
  explicit MatrixMarketReader(const std::string& path);
  ~MatrixMarketReader();
  MatrixMarketReader(const MatrixMarketReader&) = delete;
  MatrixMarketReader& operator=(const MatrixMarketReader&) = delete;

  const MatrixShape& shape() const { return shape_; }
  bool symmetric() const { return symmetric_; }
  bool integer() const { return integer_; }
  const std::string& path() const { return path_; }

  // An upper bound of the entries the file can hold: the size line's count, capped
  // by what the remaining bytes can carry (each entry line takes at least 6 bytes),
  // so that a wrong size line never makes a caller reserve absurd memory.
  long entryBound() const;

  void forEachBatch(bool withValues, const std::function<void(const EntryBatch&)>& onBatch);

private:
  void readHeader();
  [[noreturn]] void error(long line, const std::string& what) const;

  std::string path_;
  std::FILE* file_ = nullptr;
  MatrixShape shape_;
  bool symmetric_ = false;
  bool integer_ = false;
  long dataOffset_ = 0;  // byte offset of the first line after the size line
  long dataLine_ = 0;    // number of the last line before dataOffset_
  long dataBytes_ = 0;   // bytes from dataOffset_ to the end of the file
};

// Writes a "real general" file of shape rows x cols into `f` (see io/whole_file.h;
// the caller confirms it) whose entries come from `fillColumn`: called for each
// column j in order, it appends that column's (row, value) pairs, rows
// ascending, 0-based. Values get 17 significant digits. `entries` must equal the
// total count. Throws InputError naming the file if it cannot be written
// completely, or if a value is not finite (no reader would take it back).
// O(entries).
void writeMatrixMarket(WholeFile& f, long rows, long cols, long entries,
                        const std::function<void(long j, std::vector<std::pair<int, double>>&)>& fillColumn);
