// accumulaspettro: the thermally averaged absorption spectrum of three dipole
// polarisations, by Lanczos chains of the excited Hamiltonian and their continued
// fractions.
#pragma once

#include <array>
#include <vector>

#include "spectral/Linear_Interpolation.h"
#include "sparse/Sparsa3A.h"
#include "linalg/uMatrix.h"

// For every populated ground state k (energy E_k, Boltzmann weight peso_k) and
// polarisation p (0: D+, 1: Dz, 2: D-), adds at each grid energy w_ne of
// energiagriglia(ne, np, e1, e2)
//   peso_k |D_p v_k|^2 recscal(chain of Hex from D_p v_k, w_ne + E_k, eps(w_ne))
// = peso_k sum_f |<f|D_p|v_k>|^2 eps / ((w - (E_f - E_k))^2 + eps^2)
// to spectrum[ne][p]. The three chains of a state are walked together
// (LanczosSteps::walkBlock) on a view of Hex shifted below zero by its
// Gershgorin bound, computed once per run; Hex itself is never copied. Prints " passeggio \n", " passeggio OK\n" and one
// "energy width" line per grid point for each (state, polarisation).
// Expects: dipoles[p] of Hex.dim rows and eVect.rows() columns, dipoleImages of
// 3 * Hex.dim doubles (work space for the start vectors), spectrum of np rows.
// Cost per populated state: 3 x 250 products with Hex, three dipole products,
// 3 np continued fractions of 250 levels.
void accumulaspettro(Sparsa3A (&dipoles)[3], Sparsa3A& Hex, uMatrix<double>& eVal,
                     uMatrix<double>& eVect, double temp, double sommapart, double e1, double e2,
                     int np, const Linear_Interpolation<double, double>& broadening, double* dipoleImages,
                     std::vector<std::array<double, 3>>& spectrum);
