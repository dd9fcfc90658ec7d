/*
 * Formats entries into a fixed buffer and passes it to stdio when the next line might not fit. The
 * constructor leaves the header in that buffer, so it reaches the file with the first flush. A
 * caller must finish with close(), since the destructor releases the handle without flushing buf_
 * or comparing the counts.
 */
#include "bench/matrix_market_writer.h"

#include <charconv>
#include <stdexcept>

namespace {
constexpr size_t kBuffer = 1 << 22;
constexpr size_t kLineMax = 64;  // two indices and a shortest-form double
}  // namespace

MatrixMarketWriter::MatrixMarketWriter(const std::string& path, const char* symmetry, long rows,
                                       long cols, long entries)
    : path_(path), buf_(kBuffer), announced_(entries) {
  f_ = std::fopen(path.c_str(), "w");
  if (!f_) throw std::runtime_error("cannot create " + path);
  used_ = size_t(std::snprintf(buf_.data(), kBuffer,
                               "%%%%MatrixMarket matrix coordinate real %s\n%ld %ld %ld\n",
                               symmetry, rows, cols, entries));
}

MatrixMarketWriter::~MatrixMarketWriter() {
  if (f_) std::fclose(f_);
}

void MatrixMarketWriter::add(long row, long col, double value) {
  if (used_ + kLineMax > kBuffer) flush();
  char* p = buf_.data() + used_;
  char* end = buf_.data() + kBuffer;
  // Matrix Market indices start at 1, so entry (0, 0) is written as "1 1".
  p = std::to_chars(p, end, row + 1).ptr;
  *p++ = ' ';
  p = std::to_chars(p, end, col + 1).ptr;
  *p++ = ' ';
  p = std::to_chars(p, end, value).ptr;
  *p++ = '\n';
  used_ = size_t(p - buf_.data());
  ++written_;
}

void MatrixMarketWriter::flush() {
  if (used_ && std::fwrite(buf_.data(), 1, used_, f_) != used_)
    throw std::runtime_error("cannot write " + path_);
  used_ = 0;
}

void MatrixMarketWriter::close() {
  flush();
  // fclose also writes out stdio's own buffer, so a full disk may show up only here.
  const bool ok = std::fclose(f_) == 0;
  // Cleared before any throw below, so that the destructor does not close the handle a second
  // time.
  f_ = nullptr;
  if (!ok) throw std::runtime_error("cannot write " + path_);
  if (written_ != announced_)
    throw std::runtime_error(path_ + ": wrote " + std::to_string(written_) + " entries, announced " +
                             std::to_string(announced_));
}
