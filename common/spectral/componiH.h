// Composition of a Hamiltonian from its weighted ingredient files, and the check
// of the composed matrix after it. (That the ingredient files are square and of
// one size is checked before, from their size lines: io/matrix_shape_check.h.)
#pragma once

#include <iostream>
#include <string>
#include <vector>

#include "sparse/Sparsa3A.h"

// H += pesi[i] * (matrix of paths[i]) for i = 0 .. nh-1, in this order, printing
// " aggiungo il file <path>  con peso <w>\n" on `out` (flushed) before each file
// is read. Requires nh <= paths.size() and nh weights; H usually starts empty
// (nh == 0 leaves it as it is). Throws InputError for a missing or malformed file
// (H is then left empty). Cost: reading the files; memory the composed matrix.
void componiH(Sparsa3A& H, int nh, const std::vector<std::string>& paths, const double* pesi,
              std::ostream& out = std::cout);

// Checks that a composed Hamiltonian H (scale 1, shift 0) can be used:
// - the magnitudes of each row sum to at most the square root of the largest
//   double, about 1.34e154 (the eigensolver's bounds and the chains' shift are
//   such sums, and the solvers square them in the norms of H v: entries beyond
//   it, or a sum of ingredients beyond the largest double, would overflow);
// - it is symmetric: every stored (i, j) equals its mirror (j, i) to 1e-10 times
//   the largest |entry|. A file holding one triangle in "general" form would
//   otherwise be taken as the symmetrised matrix by the eigensolver and as the
//   triangle by the products, and the spectrum would be neither.
// Returns nothing; throws InputError naming `label` (what H is, "ground
// Hamiltonian"), its files and the first row too large or the first entry out of
// place, 1-based. Cost O(nnz log(row length)), on all threads; nothing is allocated.
void checkHamiltonian(const Sparsa3A& H, const std::vector<std::string>& paths, const std::string& label);
