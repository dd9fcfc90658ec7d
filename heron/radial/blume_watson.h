// Spin-orbit constants of a configuration by the Blume-Watson method: the
// nuclear spin-orbit term plus the two-electron spin-own-orbit and
// spin-other-orbit interactions with all the other electrons, reduced to an
// effective zeta_nl sum_i l_i . s_i for the electrons of subshell nl.
//
// The Breit-Pauli operators, in atomic units,
//   H_so  = (alpha^2 / 2) sum_i Z / r_i^3  l_i . s_i,
//   H_soo = -(alpha^2 / 2) sum_i!=j  [(r_i - r_j) x p_i] / r_ij^3 . (s_i + 2 s_j),
// averaged over the other electrons. A closed subshell b acts on an electron
// of a through
//   - the direct term: the electric field of b's charge inside r screens the
//     nucleus, -(alpha^2/2) <N_b(r) / r^3> (N_b(r) the electrons of b inside r);
//     b's spin and orbital currents vanish;
//   - the exchange terms: with the same-spin electrons of b, where the
//     spin-own-orbit (s_i) and spin-other-orbit (2 s_j) parts add up to three
//     times the orbital exchange integral
//       sum_mb <a mb | [(r_1 - r_2) x p_1] / r_12^3 | mb a> + <mb a | ... | a mb>,
//     a vector operator in a's m-space, hence c_ab l. Through the multipole
//     expansion of 1/r_12 it becomes radial integrals of y^k(P_a P_b) with P_a,
//     P_b, dP/dr and 1/r, times angular integrals of spherical harmonics and
//     their gradients, evaluated exactly by Gauss quadrature on the sphere.
// An open subshell b acts as the fraction w_b / (4 l_b + 2) of the closed one
// (the spherical average of the configuration); the other w_a - 1 electrons of
// a itself as the fraction (w_a - 1)/(4 l_a + 1) of a closed subshell a, whose
// own-electron direct and exchange terms cancel. So
//   zeta_a = (alpha^2/2) [ Z <r^-3> - sum_b f_b ( (4 l_b + 2) <N1_b(r) / r^3> - 3 c_ab ) ],
// N1_b(r) = int_0^r P_b^2.
#pragma once

#include "heron/radial/radial_orbital.h"

// zeta of subshell (n, l >= 1) of the solution, Hartree. Throws
// std::out_of_range if the solution has no such orbital. Cost O(subshells *
// (l + 1) * grid) plus, once per pair of momenta, O(l^2 l_b^2 (l + l_b)) angular sums.
double blumeWatsonZeta(const CentralFieldSolution& solution, int n, int l);

// The parts of zeta (Hartree): nuclear, and per other subshell (in the
// solution's order) its direct and exchange contribution, weights included.
struct BlumeWatsonParts {
  double nuclear = 0.0;
  std::vector<double> direct, exchange;
};
BlumeWatsonParts blumeWatsonParts(const CentralFieldSolution& solution, int n, int l);
