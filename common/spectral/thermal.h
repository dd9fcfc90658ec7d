// Thermal populations of the ground eigenstates.
//
// expotermico(eVal, k, temp) = -(E_k - E_0)/temp. At temp == 0 the T -> 0 limit:
// 0 when |E_k - E_0| <= 1e-8 Hartree, -infinity otherwise.
// popolato(expo): expo > -12.
// calcolasommapart: sum of exp(expo) over the populated states.
// stampapopolati: prints "eval.rows=<n>" and "k weight" for each populated state.
#pragma once

#include "linalg/uMatrix.h"

double expotermico(uMatrix<double>& eVal, int k, double temp);
bool popolato(double expo);
double calcolasommapart(uMatrix<double>& eVal, double temp);
void stampapopolati(uMatrix<double>& eVal, double temp, double sommapart);
