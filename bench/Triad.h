// STREAM-style triad a[i] = b[i] + s * c[i] over both cores (OpenMP, static
// chunks, first-touch placement): the memory bandwidth the machine gives a
// streaming kernel, as the yardstick for the sparse product.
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

private:
  long n_;
  std::unique_ptr<double[]> a_, b_, c_;
};
