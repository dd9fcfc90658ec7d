// MatrixMarketWriter: streams a coordinate Matrix Market file entry by entry
// through a large buffer, to write the benchmark's synthetic inputs fast.
//
// Computes: the header ("general" or "symmetric"), the size line, then one line
//   per entry, numbers formatted by std::to_chars (shortest form that reads back
//   exactly).
// Requires: 0-based indices inside the announced shape; exactly the announced
//   number of entries before close().
// Returns: the file, complete after close().
// Throws: std::runtime_error when the file cannot be created or written, or when
//   close() finds fewer or more entries than announced.
// Cost: O(entries); memory one 4 MB buffer.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

class MatrixMarketWriter {
public:
  // Opens `path` and writes the header ("general" or "symmetric") and the size
  // line. Throws std::runtime_error if the file cannot be created.
  MatrixMarketWriter(const std::string& path, const char* symmetry, long rows, long cols,
                     long entries);
  ~MatrixMarketWriter();
  MatrixMarketWriter(const MatrixMarketWriter&) = delete;
  MatrixMarketWriter& operator=(const MatrixMarketWriter&) = delete;

  // Appends the entry (row, col) = value, 0-based indices.
  void add(long row, long col, double value);

  // Flushes and closes; throws std::runtime_error when fewer or more entries than
  // announced were added, or the disk refused the data.
  void close();

private:
  void flush();

  std::string path_;
  std::FILE* f_ = nullptr;
  std::vector<char> buf_;
  size_t used_ = 0;
  long announced_ = 0;
  long written_ = 0;
};
