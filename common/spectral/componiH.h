// componiH: a Hamiltonian as the weighted sum of its ingredient files.
//
// For i = 0 .. nh-1 prints " aggiungo il file <path>  con peso <w>" and adds
// pesi[i] * (matrix of paths[i]) to H. Throws InputError for a bad file.
// controllaIngredienti checks, before any file is composed, that the ingredient
// files of one Hamiltonian are square and of one size, reading only their size
// lines; it returns that size (0 for no file) or throws InputError naming the file
// and both sizes.
#pragma once

#include <string>
#include <vector>

#include "Sparsa3A.h"

long controllaIngredienti(const std::vector<std::string>& paths);

void componiH(Sparsa3A& H, int nh, const std::vector<std::string>& paths, const double* pesi);
