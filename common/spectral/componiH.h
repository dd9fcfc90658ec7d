// componiH: a Hamiltonian as the weighted sum of its ingredient files.
//
// For i = 0 .. nh-1 prints " aggiungo il file <path>  con peso <w>" and adds
// pesi[i] * (matrix of paths[i]) to H. Throws InputError for a bad file.
// checkIngredients checks, before any file is composed, that the ingredient
// files of one Hamiltonian are square and of one size, reading only their size
// lines; it returns that size (0 for no file) or throws InputError naming the file
// and both sizes.
#pragma once

#include <string>
#include <vector>

#include "sparse/Sparsa3A.h"

long checkIngredients(const std::vector<std::string>& paths);

void componiH(Sparsa3A& H, int nh, const std::vector<std::string>& paths, const double* pesi);

// Checks that a composed Hamiltonian H (scale 1, shift 0) can be used:
// - the magnitudes of each row sum to at most the square root of the largest
//   double, about 1.34e154 (the eigensolver's bounds and the chains' shift are
//   such sums, and the solvers square them in the norms of H v: entries beyond
//   it, or a sum of ingredients beyond the largest double, would overflow);
// - it is symmetric: every stored (i, j) equals its mirror (j, i) to 1e-10 times
//   the largest |entry|. A file holding one triangle in "general" form would
//   otherwise be taken as the symmetrised matrix by the eigensolver and as the
//   triangle by the products, and the spectrum would be neither.
// Throws InputError naming `label` (what H is, "ground Hamiltonian"), its files and
// the first row too large or the first entry out of place, 1-based.
// Cost O(nnz log(row length)), on all threads; nothing is allocated.
void checkHamiltonian(const Sparsa3A& H, const std::vector<std::string>& paths, const std::string& label);
