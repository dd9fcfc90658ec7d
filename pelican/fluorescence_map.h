// The fluorescence map: for every incoming energy of the grid ei1 .. ei2 (npi
// points), the thermally averaged emitted spectra of the four polarisation pairs
// (absorption D+ or D-, emission (D- + D+)/sqrt2 or Dz), written as four files.
//
// For each incoming energy and accepted initial state k (spectral/thermal.h,
// acceptedStates; weight w_k): the intermediate states of absorption
// polarisations 0 and 2, each followed by its emission start vectors, then the
// eight Lanczos chains of those start vectors walked together, then the spectra
// of the pairs (0,0), (0,1), (2,0), (2,1), each added with w_k. The four files of
// an energy are written after its last accepted state.
#pragma once

#include <iostream>

#include "pelican/command_line.h"
#include "pelican/pelican_system.h"

namespace pelican {

// Computes and writes the whole map of a loaded system `s` (its ground solve
// done); Hbase2's Gershgorin bounds are filled. The progress lines of every step
// go to `out`. Solves that end above tol are used, and counted in one warning
// line on `err` at the end ("pelican: warning: ..."), after `out` is flushed.
// Nothing is written when no state is accepted. Throws InputError naming a file
// that cannot be written or an intensity that is not finite (the files of earlier
// energies stay), std::bad_alloc when memory runs out.
// Memory: the work vectors (3 of Hex.dim, 9 of Hbase2.dim) and one Lanczos engine
// (24 vectors of Hbase2.dim, and the interleaved copy of eight more in the
// product); the shifted operators are views. Cost per energy and state: two CG
// solves and eight 250-step chains on Hbase2 in one walk (one pass over the
// matrix per step for all eight), and 8 np continued fractions.
void writeFluorescenceMap(const CommandLine& line, PelicanSystem& s, std::ostream& out = std::cout,
                          std::ostream& err = std::cerr);

}  // namespace pelican
