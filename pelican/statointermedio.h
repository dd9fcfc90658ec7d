// The intermediate state of the absorption step, by one real conjugate-gradient solve.
//
// For ground eigenvector v (energy enebase), incoming energy ene and absorption
// dipole D it computes psi = (A - i eps)^-1 D v with A = Hex - (enebase + ene) and
// eps the intermediate width at ene. Since A is real symmetric, (A - i eps)^-1 =
// (A + i eps)(A^2 + eps^2)^-1: one CG solve y = (A^2 + eps^2)^-1 D v, then
// Re psi = A y and Im psi = eps y. The solve starts from the previous content of
// psiIm (the last imaginary part), which is close to the new answer.
#pragma once

#include <iostream>
#include <vector>

#include "spectral/Linear_Interpolation.h"
#include "sparse/Sparsa3A.h"

namespace pelican {

// Work vectors of the absorption step, Hex.dim doubles each, allocated once per run.
struct IntermediateVectors {
  std::vector<double> dipoleImage;  // D v
  std::vector<double> psiRe;        // Re psi
  std::vector<double> psiIm;        // Im psi; also the start of the next solve
};

// What every absorption step of a run shares.
struct Absorption {
  Sparsa3A* absorptionDipoles;  // the three absorption dipoles
  const Sparsa3A& Hex;
  const Linear_Interpolation<double, double>& intermediateBroadening;
  int nit;      // CG iteration limit
  double tole;  // CG relative residual
};

// Fills v with psi for absorption polarisation idipa (0, 1 or 2) and ground
// eigenvector `eigenvector` (ground dimension doubles). Requires dipoles of Hex.dim
// rows and vectors of v of Hex.dim doubles. Prints " pol <idipa>\n",
// " ene <ene>\n" and " ene OK <ene>\n" on `out`. Returns the relative residual the
// solve ended with: above a.tole when it stopped at a.nit iterations without
// converging (its result is used anyway). Throws only std::bad_alloc. Cost: the
// CG iterations, two products with Hex each; A is a view on Hex (shared
// coefficients, shift applied in the product), memory O(Hex.dim).
double statointermedio(const Absorption& a, int idipa, const double* eigenvector, double enebase,
                       double ene, IntermediateVectors& v, std::ostream& out = std::cout);

}  // namespace pelican
