#include "bench/synthetic_pattern.h"

#include <algorithm>

double hashUniform(uint64_t seed, uint64_t a, uint64_t b) {
  uint64_t z = seed + a * 0x9E3779B97F4A7C15ull + b * 0xC2B2AE3D27D4EB4Full;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  return double(z >> 11) * (1.0 / 9007199254740992.0);
}

SyntheticPattern makePattern(long n, uint64_t seed, double lowest, double gap, double spread) {
  SyntheticPattern s;
  s.n = n;
  s.seed = seed;
  s.lowest = lowest;
  s.gap = gap;
  s.spread = spread;
  s.window = std::clamp(n / 64, long(s.scattered), 4096L);
  // The first block lies beyond the band and the scattered window, the second
  // beyond the first, so that no two kinds of entry share a column.
  s.offset[0] = s.band + s.window + s.blockHalfWidth + 1 + n / 8;
  s.offset[1] = s.offset[0] + 2 * s.blockHalfWidth + 1 + n / 4;
  return s;
}
