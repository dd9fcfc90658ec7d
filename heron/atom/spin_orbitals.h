// The spin-orbitals of the active subshells, in the suite's canonical order:
// ascending by n, then l, then ml, then spin with down before up. A determinant
// over them is a 64-bit occupation mask, bit i standing for spin-orbital i, so at
// most 64 spin-orbitals can be active.
#pragma once

#include <cstdint>
#include <vector>

struct SpinOrbital {
  int n, l, ml;
  int spin;  // +1 up, -1 down
};

// One active subshell and the range of its spin-orbitals in the canonical list.
// A ligand shell (orbitals of the neighbours with the symmetry of a metal
// subshell) is written (1, l) so that no atomic subshell shares its name; it
// carries no radial function, Coulomb or spin-orbit term.
struct ActiveSubshell {
  int n, l;
  int first;  // index of its first spin-orbital
  bool ligand = false;
  int count() const { return 2 * (2 * l + 1); }
};

struct SpinOrbitalSet {
  std::vector<ActiveSubshell> subshells;  // ascending by (n, l)
  std::vector<SpinOrbital> orbitals;      // canonical order
  std::vector<int> subshellOf;            // subshell index of each spin-orbital

  // Index of spin-orbital (n, l, ml, spin), or -1 if it is not active. O(subshells).
  int find(int n, int l, int ml, int spin) const;
  // Index of the active subshell (n, l), or -1. O(subshells).
  int subshell(int n, int l) const;
};

// The canonical spin-orbital list of the subshells (n, l) given in any order, each
// at most once. Throws InputError if they hold more than 64 spin-orbitals.
SpinOrbitalSet makeSpinOrbitalSet(std::vector<std::pair<int, int>> subshells);

// The set with a ligand shell (1, l) added, in canonical order (so before every
// atomic subshell of n >= 2). Throws InputError past 64 spin-orbitals.
SpinOrbitalSet withLigandShell(const SpinOrbitalSet& set, int l);

// Fermion sign of moving an operator for spin-orbital `bit` past the occupied
// spin-orbitals of `mask` that precede it: (-1)^(number of set bits below `bit`).
inline int fermionSign(std::uint64_t mask, int bit) {
  const std::uint64_t below = (bit == 0) ? 0 : (mask & ((std::uint64_t(1) << bit) - 1));
  return (__builtin_popcountll(below) & 1) ? -1 : 1;
}
