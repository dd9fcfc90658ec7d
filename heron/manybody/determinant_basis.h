// The Slater-determinant basis of one configuration over its active subshells.
//
// Every determinant has a fixed number of electrons in each active subshell. Its
// spin-orbitals are taken in canonical order (see spin_orbitals.h) with sign +1,
// i.e. the determinant is a+(l_0) ... a+(l_{N-1}) |0> with l_0 < ... < l_{N-1}.
//
// Order and subspaces: the determinants are grouped by twice their total
// projection 2 Jz = sum (2 ml + spin), one subspace per value, subspaces by
// ascending 2 Jz; inside a subspace they are ordered by ascending occupation mask.
// The grouping only orders the basis: an operator that changes Jz (the crystal
// field) couples different subspaces. A basis may span several configurations
// (the same electrons spread differently over the subshells, as with ligand
// holes); each determinant records which.
#pragma once

#include <cstdint>
#include <vector>

#include "heron/atom/spin_orbitals.h"
#include "heron/manybody/mask_index.h"

struct DeterminantBasis {
  std::vector<std::uint64_t> masks;      // occupation mask of each determinant, basis order
  std::vector<int> subspaceStart;        // subspace s covers [subspaceStart[s], subspaceStart[s+1])
  std::vector<int> subspaceTwiceJz;      // 2 Jz of each subspace
  MaskIndex index;                       // mask -> position
  std::vector<int> configurationOf;      // configuration of each determinant, basis order
  int configurations = 1;

  int size() const { return static_cast<int>(masks.size()); }
  int subspaces() const { return static_cast<int>(subspaceTwiceJz.size()); }
  // Position of the determinant with this mask, or -1. O(1) expected.
  int find(std::uint64_t mask) const { return index.find(mask); }
};

// Twice the total Jz of a determinant. O(popcount).
int twiceJz(std::uint64_t mask, const SpinOrbitalSet& set);

// All determinants with occupations[s] electrons in active subshell s. Throws
// InputError when an occupation is out of range or the basis would exceed
// `maxSize` determinants. Cost O(size log size).
DeterminantBasis buildDeterminantBasis(const SpinOrbitalSet& set, const std::vector<int>& occupations,
                                       long maxSize = 4000000);

// The union of the bases of several configurations (occupation vectors with the
// same number of electrons, none twice), configuration k of determinant i in
// configurationOf[i]; order and subspaces as above. Throws as above, the limit
// applying to the whole. Cost O(size log size).
DeterminantBasis buildDeterminantBasis(const SpinOrbitalSet& set, const std::vector<std::vector<int>>& configurations,
                                       long maxSize = 4000000);
