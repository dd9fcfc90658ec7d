// LIVELLO: one occupied spin-orbital of a Slater determinant.
//
// n is the principal number, l the orbital momentum, mz its projection (-l..l) and
// sz the spin projection, stored as -1 (down) or +1 (up). Plain data of four
// bytes; the comparisons below are O(1) and throw nothing. Their canonical order
// is in atomic/canonical_order.h.
#pragma once

#include <cstdint>

struct LIVELLO {
  std::int8_t n = 0;
  std::int8_t l = 0;
  std::int8_t mz = 0;
  std::int8_t sz = 0;
};

// True when a and b are the same spin-orbital (all four numbers equal).
inline bool sameSpinOrbital(const LIVELLO& a, const LIVELLO& b) {
  return a.n == b.n && a.l == b.l && a.mz == b.mz && a.sz == b.sz;
}

// True when a and b share l, mz and sz (n may differ): only such spin-orbitals of
// two non-orthogonal orbital sets overlap.
inline bool sameSymmetryClass(const LIVELLO& a, const LIVELLO& b) {
  return a.l == b.l && a.mz == b.mz && a.sz == b.sz;
}
