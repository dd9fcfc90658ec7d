// The determinant convention shared by every part of the suite that builds or reads
// Slater determinants.
//
// A determinant with sign factor s and levels (l_0, l_1, ..., l_{N-1}), in this
// order, is the state
//
//     s * a+(l_0) a+(l_1) ... a+(l_{N-1}) |0>
//
// so exchanging two levels of the list changes the sign of the state. The canonical
// order of spin-orbitals is ascending by n, then by l, then by mz, then by spin,
// spin down (-1) before spin up (+1). Files written by the configuration builder list
// every determinant in canonical order with sign +1; readers accept any order and
// sign, since both enter the state as written above. The functions below throw
// nothing.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "atomic/LIVELLO.h"

// An integer that grows with the canonical order: a precedes b exactly when
// canonicalCode(a) < canonicalCode(b). Distinct spin-orbitals get distinct codes.
inline std::uint32_t canonicalCode(const LIVELLO& a) {
  const std::uint32_t n = static_cast<std::uint8_t>(a.n);
  const std::uint32_t l = static_cast<std::uint8_t>(a.l);
  const std::uint32_t mz = static_cast<std::uint32_t>(a.mz + 128);
  const std::uint32_t up = a.sz > 0 ? 1u : 0u;
  return (((n << 8 | l) << 8) | mz) << 1 | up;
}

// The canonical order: true when a comes strictly before b.
inline bool precedesCanonically(const LIVELLO& a, const LIVELLO& b) {
  return canonicalCode(a) < canonicalCode(b);
}

// Sorts `levels` into canonical order and returns the sign of the permutation
// applied (+1 even, -1 odd), so that s * (levels as given) = s * sign * (sorted).
// Cost O(N^2) for N levels (insertion sort; N is an electron count).
inline int sortToCanonicalOrder(std::vector<LIVELLO>& levels) {
  int sign = 1;
  for (std::size_t i = 1; i < levels.size(); ++i) {
    for (std::size_t k = i; k > 0 && precedesCanonically(levels[k], levels[k - 1]); --k) {
      std::swap(levels[k], levels[k - 1]);
      sign = -sign;
    }
  }
  return sign;
}
