// ritzExtremes: estimates of the lowest and highest eigenvalue of a symmetric
// operator from a short Lanczos chain.
//
// Computes: the extreme eigenvalues of the chain's tridiagonal matrix (Ritz
//   values) after `steps` steps from a fixed pseudo-random start vector, so that
//   no symmetry sector is missed. The extreme Ritz values converge first and lie
//   inside the spectrum; 60 steps place them within a small fraction of the
//   spread for the Hamiltonians heron builds.
// Requires: H symmetric; of H only dim and its products (MatriceSparsa);
//   steps >= 1.
// Returns: {lowest, highest}; {0, 0} for an operator of dimension 0. Should the
//   tridiagonal eigenvalues fail to converge, the Gershgorin bounds of the
//   tridiagonal matrix instead: wider, never wrong.
// Throws: std::bad_alloc.
// Cost: `steps` products plus O(steps * dim) time; memory O(dim) (O(dim^2) when
//   dim <= steps, where the chain keeps its basis).
#pragma once

#include <utility>

#include "sparse/MatriceSparsa.h"

std::pair<double, double> ritzExtremes(MatriceSparsa& H, int steps = 60);
