// The emitted spectra of one incoming energy and initial state: the Lanczos chains
// of the emission start vectors of both absorption polarisations, then the
// spectrum of each (absorption, emission) polarisation pair.
//
// For a start vector v = r + i s (real r, s; Hbase2 real symmetric),
//   Res[m] = -Im <v*| (w_m - Hbase2)^-1 |v>
//          = |r|^2 f_r(w_m) + |s|^2 f_s(w_m),  w_m = enebase + ene - enemis_m + i Gamma_m,
// where f_x is the spectrum of the Lanczos chain of Hbase2 from x
// (spectral/chain_spectrum.h), enemis_m = g_m + ene on the offset grid g_m from
// e1 to e2 (np points), and Gamma_m the final-state width at the energy transfer
// ene - enemis_m.
#pragma once

#include <iostream>

#include "spectral/Linear_Interpolation.h"
#include "spectral/chain_spectrum.h"
#include "pelican/vettoriemissione.h"

namespace pelican {

// What every emission spectrum of a run shares.
struct Emission {
  ChainSpectrum& chains;  // the chains of Hbase2, one engine for the run
  const Linear_Interpolation<double, double>& finalBroadening;
  double e1, e2;  // first and last emitted-energy offset
  int np;         // number of offsets
};

// The squared norms of the start vectors of one walk of eight chains: chain
// 4a + 2b comes from starts[a].fromRe[b], chain 4a + 2b + 1 from
// starts[a].fromIm[b] (a the absorption slot 0 or 1, b the emission polarisation).
struct EmissionChains {
  double squaredNorm[8] = {};
};

// Walks the eight chains of both absorption slots together in e.chains (the
// same numbers as walks of four or one at a time) and returns their start
// vectors' squared norms. Requires start vectors of e.chains.dimension() doubles.
// Prints nothing, throws only std::bad_alloc. Cost: 250 passes over Hbase2 with
// eight vectors each.
EmissionChains walkEmissionChains(const Emission& e, const EmissionStartVectors (&starts)[2]);

// Fills Res[0 .. np-1] with the spectrum of absorption slot a (0 for D+, 1 for
// D-) and emission polarisation b from the last walk of e.chains, whose norms are
// `chains`. Prints on `out`, per grid point of the first chain, " ne = <m>\n",
// the width and " ne = <m> OK \n\n"; then " Old Diag\n", " Passeggui \n",
// " Passeggio OK \n"; then " ne = <m>\n" and the width per point of the second
// chain. Throws nothing. Cost: 2 np continued fractions of 250 levels.
void spettroemissione(const Emission& e, const EmissionChains& chains, int a, int b, double enebase, double ene,
                      double* Res, std::ostream& out = std::cout);

}  // namespace pelican
