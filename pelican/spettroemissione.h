// The emitted spectra of one absorption polarisation: the Lanczos chains of its
// emission start vectors, then the spectrum of each emission polarisation.
//
// For the start vector v = r + i s (real r, s; Hbase2 real symmetric),
//   Res[m] = -Im <v*| (w_m - Hbase2)^-1 |v>
//          = |r|^2 f_r(w_m) + |s|^2 f_s(w_m),  w_m = enebase + ene - enemis_m + i Gamma_m,
// where f_x is the continued fraction of the 250-step Lanczos chain of Hbase2 from
// x, enemis_m = g_m + ene on the offset grid g_m from e1 to e2 (np points), and
// Gamma_m the final-state width at the energy transfer ene - enemis_m.
// The chains run on `shiftata` = Hbase2 - G (G its Gershgorin upper bound, fixed for
// the run), evaluated at the energy shifted by the same -G.
#pragma once

#include <vector>

#include "krylov/LanczosSteps.h"
#include "spectral/Linear_Interpolation.h"
#include "sparse/MatriceSparsa.h"
#include "pelican/vettoriemissione.h"

// What every emission spectrum of a run shares.
struct Emission {
  MatriceSparsa* shiftata;  // Hbase2 + shift, a view on Hbase2
  double shift;             // -(Gershgorin upper bound of Hbase2)
  const Linear_Interpolation<double, double>& finalBroadening;
  double e1, e2;  // first and last emitted-energy offset
  int np;         // number of offsets
};

// Length of every Lanczos chain.
constexpr int kChainSteps = 250;

// The four chains of one absorption polarisation: chain 2b from fromRe[b] and
// chain 2b + 1 from fromIm[b], b the emission polarisation.
struct EmissionChains {
  std::vector<double> alpha, beta;  // chain c at offset c * kChainSteps
  double squaredNorm[4] = {};           // squared norm of each start vector
};

// Walks the eight chains of both absorption polarisations together with the
// run's engine `steps` (attached to e.shiftata): chains[a] receives the chains
// of starts[a], the same numbers as walks of four or one at a time. Prints
// nothing. Cost: 250 passes over the matrix with eight vectors each.
void walkEmissionChains(const Emission& e, LanczosSteps& steps, const EmissionStartVectors (&starts)[2],
                     EmissionChains (&chains)[2]);

// Fills Res[0..np-1] with the spectrum of emission polarisation b from the chains
// of `chains`. Prints the " ne = " and width lines of both chains, " Old Diag",
// " Passeggui ", " Passeggio OK ". Cost: 2 np continued fractions.
void spettroemissione(const Emission& e, const EmissionChains& chains, int b, double enebase, double ene,
                      double* Res);
