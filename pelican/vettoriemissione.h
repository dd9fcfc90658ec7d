// Emission start vectors from one intermediate state psi = psiRe + i psiIm.
//
// With B_j the transposed emission dipole j (0 = D+, 1 = Dz, 2 = D-):
//   emission polarisation 0: (B2 + B0) psi / sqrt(2),  emission polarisation 1: B1 psi,
// each kept as the image of the real part and the image of the imaginary part.
#pragma once

#include <vector>

#include "sparse/Sparsa3A.h"

namespace pelican {

// Start vectors of one absorption polarisation, Hbase2.dim doubles each.
struct EmissionStartVectors {
  std::vector<double> fromRe[2];  // [emission polarisation]: from the real part
  std::vector<double> fromIm[2];  // [emission polarisation]: from the imaginary part
};

// Fills `starts` from the intermediate state psiRe + i psiIm (Hex.dim doubles
// each). Requires the three transposed emission dipoles (Hbase2.dim rows, Hex.dim
// columns), every vector of `starts` of Hbase2.dim doubles, and `scratch`, work
// space of Hbase2.dim doubles whose content is overwritten. Prints nothing,
// throws nothing. Cost: six sparse products and O(Hbase2.dim).
void vettoriemissione(Sparsa3A* emissionDipoles, const double* psiRe, const double* psiIm,
                      EmissionStartVectors& starts, std::vector<double>& scratch);

}  // namespace pelican
