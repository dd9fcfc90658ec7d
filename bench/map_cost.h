// measureMapCost: the cost of a resonant map's intermediate states against its
// number of incoming energies, measured in this process with pelican's library.
//
// Computes: from one pelican command line (the program's items, item 0 its
//   name), loads the system once (files, Hamiltonians, ground solve) and then,
//   for each count of incoming energies (the line's ei1 .. ei2 on that many
//   points), the intermediate states of the whole map: the shared chains, every
//   batch of energies summed, the residual checks and the solves that fall back.
//   The emission that follows (eight final-state chains per energy and state)
//   is left out: it costs the same for every energy. Then, as the cost of one
//   energy inside the map's range, one map of the single energy halfway from
//   ei1 to ei2 (a map of one energy is ei1 alone, often below the edge, where
//   a solve converges in a few steps).
// Requires: the line's files readable; counts >= 1.
// Returns: per count the seconds, the batches and the fallback solves, then the
//   halfway energy's (marked `halfway`).
// Throws: what pelican's loading throws (InputError for a bad file or line).
// Cost: the loading plus the measured maps.
#pragma once

#include <string>
#include <vector>

struct MapCost {
  int energies = 0;
  double seconds = 0.0;
  int batches = 0;
  long fallbacks = 0;
  bool halfway = false;  // the single energy halfway from ei1 to ei2
};

std::vector<MapCost> measureMapCost(const std::vector<std::string>& pelicanLine, const std::vector<int>& counts);
