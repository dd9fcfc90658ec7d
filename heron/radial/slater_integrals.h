// Radial integrals of the multiplet Hamiltonian from central-field orbitals:
// Slater integrals of the Coulomb repulsion and spin-orbit constants.
#pragma once

#include "heron/radial/radial_orbital.h"

#include <vector>

// Radial Slater integrals (Hartree) on the solution's grid:
// R^k(ab, cd) = int int P_a(r1) P_b(r2) r<^k / r>^(k+1) P_c(r1) P_d(r2) dr1 dr2.
// Computed through the potential function Y^k of the pair (b, d), built by
// two cumulative passes over the grid; cost O(grid).
double slaterR(int k, const RadialOrbital& a, const RadialOrbital& b, const RadialOrbital& c,
               const RadialOrbital& d, const std::vector<double>& r);
double slaterF(int k, const RadialOrbital& a, const RadialOrbital& b, const std::vector<double>& r);  // R^k(ab, ab)
double slaterG(int k, const RadialOrbital& a, const RadialOrbital& b, const std::vector<double>& r);  // R^k(ab, ba)

// Spin-orbit constant zeta_nl = (alpha^2 / 2) int P^2 (1/r) dV/dr dr, Hartree,
// with V the central potential of the solution. Cost O(grid).
double spinOrbitZeta(const RadialOrbital& a, const CentralFieldSolution& s);
