// SpectatorIndex: finds, for a determinant of one configuration, the determinants
// of another configuration that may differ from it by exactly one spin-orbital,
// without looking at every determinant.
//
// Every determinant of the indexed configuration is entered once per spin-orbital,
// under the key of its set of spin-orbitals minus that one (the spectator set). A
// determinant da of the other configuration is linked to db by one replaced
// spin-orbital only if da minus its departing spin-orbital is db minus its arriving
// one, so looking up da's nel spectator keys finds every such db. The key is an
// order-free 64-bit hash of the set: a collision only adds a candidate, which the
// caller's exact test then rejects. Identical determinants are candidates too.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "atomic/asfhfs.h"

class SpectatorIndex {
public:
  // Indexes every determinant index j of the subspace ranges of `configuration`
  // (each once, however many ranges hold it). Throws only std::bad_alloc. Cost
  // O(n_det nel log(n_det nel)), memory 16 bytes per (determinant, spin-orbital).
  explicit SpectatorIndex(const asfhfs& configuration);

  // Fills `found` (cleared first) with the indices j, ascending and each once, of
  // the indexed determinants that share a spectator key with `d`. Throws only
  // std::bad_alloc. Cost O(nel log(n_det nel) + number of candidates).
  void candidates(const DETERMINANTE& d, std::vector<int>& found) const;

private:
  std::vector<std::pair<std::uint64_t, int>> entries;  // (key, j), sorted
};
