// accumulaspettro: the thermally averaged absorption spectrum of three dipole
// polarisations, by Lanczos chains of the excited Hamiltonian and their continued
// fractions (spectral/chain_spectrum.h).
#pragma once

#include <array>
#include <iostream>
#include <vector>

#include "spectral/Linear_Interpolation.h"
#include "sparse/Sparsa3A.h"
#include "linalg/uMatrix.h"

namespace osprey {

// For every populated ground state k (energy E_k, Boltzmann weight
// w_k = exp(expotermico(eVal, k, temp)) / sommapart, populated by popolato) and
// polarisation p (0: D+, 1: Dz, 2: D-), adds at each grid energy g of
// energiagriglia(ne, np, e1, e2)
//   w_k |D_p v_k|^2 recscal(chain of Hex from D_p v_k, g + E_k, eps(g))
// = w_k sum_f |<f|D_p|v_k>|^2 eps / ((g - (E_f - E_k))^2 + eps^2)
// to spectrum[ne][p], eps being the broadening table at g. The three chains of a
// state are walked together on Hex shifted below zero by its Gershgorin bound,
// computed once per run (this fills Hex's bounds); Hex itself is never copied.
// Prints on `out`, for each (state, polarisation), " passeggio \n passeggio OK\n"
// and one "<g> <eps>\n" line per grid point; on `err`, on runs longer than a few
// seconds, the states done and an estimate of the time left (driver/progress_meter.h).
// Requires: dipoles[p] of Hex.dim rows and eVect.rows() columns, at least
// eVal.rows() columns in eVect, dipoleImages of 3 * Hex.dim doubles (work space
// for the start vectors), spectrum of np rows, np >= 1. Throws only std::bad_alloc.
// Cost per populated state: 250 passes over Hex with three vectors, three dipole
// products, 3 np continued fractions of 250 levels; memory one Lanczos engine of
// three chains (9 Hex.dim doubles, plus 3 Hex.dim^2 when Hex.dim <= 250).
void accumulaspettro(Sparsa3A (&dipoles)[3], Sparsa3A& Hex, const uMatrix<double>& eVal,
                     const uMatrix<double>& eVect, double temp, double sommapart, double e1, double e2,
                     int np, const Linear_Interpolation<double, double>& broadening, double* dipoleImages,
                     std::vector<std::array<double, 3>>& spectrum, std::ostream& out = std::cout,
                     std::ostream& err = std::cerr);

}  // namespace osprey
