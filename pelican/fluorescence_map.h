// The fluorescence map: for every incoming energy of the grid ei1 .. ei2 (npi
// points), the thermally averaged emitted spectra of the four polarisation pairs
// (absorption D+ or D-, emission (D- + D+)/sqrt2 or Dz), written as four files.
//
// The intermediate states of every accepted initial state k (spectral/thermal.h,
// acceptedStates; weight w_k), absorption polarisations 0 and 2 and incoming
// energy come from one Lanczos chain per state and polarisation
// (pelican/statointermedio.h), solved in batches of energies. For each incoming
// energy and state: the emission start vectors of both polarisations, the eight
// Lanczos chains of those start vectors walked together, then the spectra of the
// pairs (0,0), (0,1), (2,0), (2,1), each added with w_k. The four files of an
// energy are written after its last accepted state.
#pragma once

#include <functional>
#include <iostream>
#include <vector>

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
// Memory: the intermediate states of one batch of energies (at most
// IntermediateStates::batchBudget(), one energy at least), the kept Lanczos levels
// of the intermediate chains (at most 34 vectors of Hex.dim per chain), 9 vectors
// of Hbase2.dim and one Lanczos engine (24 vectors of Hbase2.dim, and the
// interleaved copy of eight more in the product); the shifted operators are
// views. Cost: the intermediate chains twice (once to find their length, once per
// batch to sum the states) plus two products per state for its residual; per
// energy and state, eight 250-step chains on Hbase2 in one walk (one pass over
// the matrix per step for all eight) and 8 np continued fractions.
void writeFluorescenceMap(const CommandLine& line, PelicanSystem& s, std::ostream& out = std::cout,
                          std::ostream& err = std::cerr);

}  // namespace pelican

namespace pelican {

// Receives the four thermally averaged spectra (np values each, in the order of
// kFluorescencePairs, pelican/fluorescence_files.h) of incoming energy ene, grid
// point ne, once that energy is complete.
using FluorescenceVisit = std::function<void(int ne, double ene, const std::vector<double> (&spectra)[4])>;

// What writeFluorescenceMap computes, handed energy by energy to `visit` instead
// of written (writeFluorescenceMap is this with a visit that writes the four
// files). Prints the same progress on `out` and the same warning on `err`.
// Returns the number of intermediate-state solves that ended above tol. Throws
// what `visit` throws, std::bad_alloc.
long computeFluorescenceMap(const CommandLine& line, PelicanSystem& s, const FluorescenceVisit& visit,
                            std::ostream& out = std::cout, std::ostream& err = std::cerr);

}  // namespace pelican
