// Estimates of the lowest and highest eigenvalue of a symmetric sparse matrix
// from a short Lanczos chain (Ritz values of the tridiagonal matrix). The extreme
// Ritz values converge first and lie inside the spectrum; 60 steps place them
// within a small fraction of the spread for the Hamiltonians heron builds.
// The start vector is a fixed pseudo-random vector, so no symmetry sector is
// missed. Cost: `steps` products plus O(steps * dim).
#pragma once

#include <utility>

#include "sparse/Sparsa3A.h"

std::pair<double, double> ritzExtremes(Sparsa3A& H, int steps = 60);
