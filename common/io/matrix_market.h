// matrix_market: Matrix Market coordinate files, the one sparse-matrix file
// format of the suite, read into and written from plain arrays.
//
// Computes: the shape of a file (readShape); its entries as 0-based triplets
//   (readMatrixMarket) or streamed in batches (MatrixMarketReader, which never
//   holds the file in memory); a "general" or "symmetric" file written from
//   columns of (row, value) pairs (writeMatrixMarket).
// Requires: the format read is the header "%%MatrixMarket matrix coordinate
//   <real|integer> <general|symmetric>" (case-insensitive), '%' comment lines,
//   the size line "rows cols entries", then exactly `entries` lines "row col
//   value" with 1-based indices; blank lines are allowed after the header. A
//   symmetric file is square and stores row >= col, meaning both triangles.
// Returns: symmetric files expanded, an off-diagonal entry handed over twice, as
//   (i, j) and (j, i); values as read, times `factor` where one is asked for.
// Throws: InputError naming the file and the line for every malformed or missing
//   file, and naming the file for one that cannot be written or a value written
//   that is not finite (no reader would take it back).
// Cost: reading O(file size), in blocks of a few MB parsed on all threads;
//   writing O(entries), each value in the shortest digits that read back to the
//   same double bit for bit.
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

// Reads the whole file as 0-based triplets, each value multiplied by `factor`.
// Memory: the triplets, 16 bytes per entry (twice for a symmetric pair).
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

// Streams the entries of one file. The constructor opens it and reads the header
// and the size line. Each call of forEachBatch reads the entries from the start
// and hands them over in batches, in file order. With `withValues` false only the
// indices are parsed and checked, which is several times faster: callers use it
// to count entries per row before a second, full pass. Memory: one block of the
// file and one batch per thread.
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

// Writes a "real general" file of shape rows x cols into `f` (io/whole_file.h;
// the caller confirms it) whose entries come from `fillColumn`: called for each
// column j in order, it appends that column's (row, value) pairs, rows
// ascending, 0-based. `entries` must equal the total count (else InputError).
// With `symmetric` the file is "real symmetric": rows must equal cols and each
// column holds only its rows i >= j, the lower triangle that stands for both
// (std::invalid_argument otherwise). Values are written in the shortest form that
// reads back to the same double.
void writeMatrixMarket(WholeFile& f, long rows, long cols, long entries,
                       const std::function<void(long j, std::vector<std::pair<int, double>>&)>& fillColumn,
                       bool symmetric = false);
