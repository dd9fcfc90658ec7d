// The dipole matrices of light linearly polarised along x and y, from the
// spherical components.
//
// With r_{+1} = -(x + i y) / sqrt(2) and r_{-1} = (x - i y) / sqrt(2) (the D+ and
// D- matrices), x = (D- - D+) / sqrt(2) and y = i (D- + D+) / sqrt(2). The factor
// i is common to every element of y, so |<f|y|i>|^2 = |<f|(D+ + D-) / sqrt(2)|i>|^2
// and the real matrix (D+ + D-) / sqrt(2) gives the y spectrum exactly.
#pragma once

#include "sparse/Sparsa3A.h"

namespace marlin {

// X = (minus - plus) / sqrt(2), Y = (plus + minus) / sqrt(2), both of the shape
// of plus (which minus must share). Replaces X and Y; plus and minus are read
// only. Cost O(nnz(plus) + nnz(minus)).
void linearPolarisations(const Sparsa3A& plus, const Sparsa3A& minus, Sparsa3A& X, Sparsa3A& Y);

}  // namespace marlin
