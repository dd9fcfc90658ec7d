// SyntheticPattern: a sparse symmetric matrix with the look of a multiplet
// Hamiltonian in a determinant basis, produced row by row.
//
// Computes: a diagonal band, two off-diagonal coupling blocks (a band of
//   couplings at a fixed distance from the diagonal, as between two subspaces)
//   and scattered couplings within a window. Every entry is a deterministic
//   function of its position and a seed, so rows can be produced one at a time,
//   in any order, without storing the matrix.
// Requires: makePattern's n at least a few rows; lowerRow's p < n.
// Returns: the entries through the caller's function.
// Throws: nothing of its own.
// Cost: O(entries of a row) per row, O(1) memory.
#pragma once

#include <cstdint>

struct SyntheticPattern {
  long n = 0;               // dimension
  int band = 6;             // couplings to the `band` previous rows
  int blockHalfWidth = 3;   // each coupling block spans 2 * this + 1 columns
  long offset[2] = {0, 0};  // distance of the two blocks below the diagonal
  int scattered = 4;        // scattered couplings per row below the diagonal
  long window = 0;          // they lie within this distance below the band
  uint64_t seed = 1;
  double lowest = 0.0;      // diagonal of row 0, the lowest determinant
  double gap = 0.05;        // other diagonals lie in [lowest + gap, lowest + gap + spread]
  double spread = 1.0;
  double coupling = 0.02;   // off-diagonal values lie in [-coupling, coupling]
};

// A pattern of dimension n with the default shape, the block distances and the
// window scaled to n, and the given seed and diagonal.
SyntheticPattern makePattern(long n, uint64_t seed, double lowest, double gap, double spread);

// Uniform number in [0, 1) from a seed and two integers (splitmix64 hashing).
double hashUniform(uint64_t seed, uint64_t a, uint64_t b);

// Calls f(q, value) for every stored entry of row p with q <= p (the lower
// triangle and the diagonal); the columns q are distinct. Values are rounded to
// 1e-7 so that the text files stay short. Cost O(entries of the row).
template <class F>
void lowerRow(const SyntheticPattern& s, long p, F&& f) {
  auto value = [&](long q) {
    const double u = hashUniform(s.seed, uint64_t(p), uint64_t(q));
    return double(long((2.0 * u - 1.0) * s.coupling * 1e7)) * 1e-7;
  };
  for (int b = 1; b >= 0; --b)
    for (long k = -s.blockHalfWidth; k <= s.blockHalfWidth; ++k) {
      const long q = p - s.offset[b] + k;
      if (q >= 0) f(q, value(q));
    }
  const long sub = s.window / s.scattered;
  for (int t = s.scattered - 1; t >= 0; --t) {
    const long q = p - s.band - 1 - t * sub - long(hashUniform(s.seed ^ 0x5ca7, uint64_t(p), uint64_t(t)) * sub);
    if (q >= 0) f(q, value(q));
  }
  for (long q = p - s.band; q < p; ++q)
    if (q >= 0) f(q, value(q));
  const double d = p == 0 ? s.lowest
                          : s.lowest + s.gap + s.spread * hashUniform(s.seed ^ 0xd1a9, uint64_t(p), 0);
  f(p, double(long(d * 1e7)) * 1e-7);
}
