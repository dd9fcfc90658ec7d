// The emitted spectrum of one (absorption, emission) polarisation pair.
//
// For the start vector v = r + i s (real r, s; Hbase2 real symmetric),
//   Res[m] = -Im <v*| (w_m - Hbase2)^-1 |v>
//          = |r|^2 f_r(w_m) + |s|^2 f_s(w_m),  w_m = enebase + ene - enemis_m + i Gamma_m,
// where f_x is the continued fraction of the 250-step Lanczos chain of Hbase2 from
// x, enemis_m = g_m + ene on the offset grid g_m from e1 to e2 (np points), and
// Gamma_m the final-state width at the energy transfer ene - enemis_m.
// The chains run on `shiftata` = Hbase2 - G (G its Gershgorin upper bound, fixed for
// the run), evaluated at the energy shifted by the same -G.
// Prints the " ne = " and width lines of both passes, " Old Diag", " Passeggui ",
// " Passeggio OK ". Cost: the two chains walk together (250 passes over the
// matrix with two vectors each) and 2 np continued fractions.
#pragma once

#include "LanczosSteps.h"
#include "Linear_Interpolation.h"
#include "MatriceSparsa.h"

// What every emission spectrum of a run shares.
struct Emissione {
  MatriceSparsa* shiftata;  // Hbase2 + shift, a view on Hbase2
  double shift;             // -(Gershgorin upper bound of Hbase2)
  const Linear_Interpolation<double, double>& allargamentibase;
  double e1, e2;  // first and last emitted-energy offset
  int np;         // number of offsets
};

// Length of every Lanczos chain.
constexpr int passiLanczos = 250;

// Fills Res[0..np-1]; `steps` is the run's engine, attached to e.shiftata.
void spettroemissione(const Emissione& e, LanczosSteps& steps, double enebase, double ene,
                      const double* r, const double* s, double* Res);
