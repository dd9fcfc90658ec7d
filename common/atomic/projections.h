// Sz, Mz: total spin projection and total orbital projection of a determinant.
//
// With a null shell pointer every level counts; with a shell, only the levels of
// that (n, l). Sz is in units of hbar (each level contributes sz/2 = +-1/2); Mz
// counts one unit per step of mz. Without a shell the totals stored in the
// determinant are returned, O(1); with one, O(nel). Nothing is thrown.
#pragma once

#include "atomic/COUCHE.h"
#include "atomic/DETERMINANTE.h"

double Sz(const DETERMINANTE& d, const COUCHE* shell);
double Mz(const DETERMINANTE& d, const COUCHE* shell);
