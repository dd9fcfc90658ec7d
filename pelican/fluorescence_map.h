// The fluorescence map: for every incoming energy of the grid ei1 .. ei2 (npi
// points), the thermally averaged emitted spectra of the four polarisation pairs
// (absorption D+ or D-, emission (D- + D+)/sqrt2 or Dz), written as four files.
//
// For each incoming energy and accepted initial state k (weight w_k): the
// intermediate states of absorption polarisations 0 and 2, each followed by its
// emission start vectors, then the eight Lanczos chains of those start vectors
// walked together, then the spectra of the pairs (0,0), (0,1), (2,0), (2,1),
// each added with w_k. The four files of an energy are written after its last
// accepted state. Solves that end above tol are used, and counted in one warning
// line on the error stream at the end.
// Memory: the work vectors (3 of Hex.dim, 9 of Hbase2.dim) and one Lanczos engine
// (24 vectors of Hbase2.dim, and the interleaved copy of eight more in the
// product); the shifted operators are views. Cost per energy and state: two CG
// solves and eight 250-step chains on Hbase2 in one walk (one pass over the
// matrix per step for all eight).
#pragma once

#include "pelican/command_line.h"
#include "pelican/pelican_system.h"

void writeFluorescenceMap(const CommandLine& line, PelicanSystem& s);
