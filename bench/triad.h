// Triad: a STREAM-style triad a[i] = b[i] + s * c[i] over all threads (OpenMP,
// static chunks, first-touch placement), the yardstick for the sparse product.
//
// Computes: the memory bandwidth the machine gives a streaming kernel (sweep), and
//   that of a pass which only reads (readSweep: a sparse product is almost all
//   reads, so this is its ceiling on this machine).
// Requires: n >= 1.
// Returns: seconds of one sweep; bytes() counts 24 per element (two reads, one
//   write) as STREAM does, readBytes() 16.
// Throws: std::bad_alloc.
// Cost: 24 n bytes of memory, first touched at construction; O(n) per sweep.
#pragma once

#include <memory>

class Triad {
public:
  // Allocates and first-touches three arrays of n doubles (24 n bytes).
  explicit Triad(long n);

  // Seconds of one sweep. Cost n.
  double sweep();

  // Bytes one sweep moves, counting 24 per element (two reads, one write) as
  // STREAM does.
  double bytes() const { return 24.0 * double(n_); }

  // Seconds of one read-only pass summing b and c (16 n bytes). A sparse
  // product is almost all reads, so this is its ceiling on this machine. Cost n.
  double readSweep();
  double readBytes() const { return 16.0 * double(n_); }

private:
  long n_;
  double sink_ = 0.0;  // keeps the read pass from being optimised away
  std::unique_ptr<double[]> a_, b_, c_;
};
