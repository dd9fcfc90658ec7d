// Risolutore: the low-lying eigenpairs of a real symmetric sparse Hamiltonian.
//
// diagonalizzaH(DENE, eVect, eVal) returns every eigenpair with E <= E0 + DENE
// (DENE >= 0, Hartree), ascending, with orthonormal eigenvectors; a degenerate
// level cut by the window is completed. eVal is n x 1, column k of eVect is the
// eigenvector of eVal(k, 0). Dense LAPACK for small dimensions, a restarted sparse
// Lanczos (Spectra) with a deflation check above.
#pragma once

#include "Sparsa3A.h"
#include "uMatrix.h"

class Risolutore {
public:
  Sparsa3A matricione;

  // Takes the Hamiltonian (a view sharing its coefficients, O(1)).
  void inizializza(const Sparsa3A& H);

  // Throws InputError when DENE is negative or not finite.
  void diagonalizzaH(double DENE, uMatrix<double>& eVect, uMatrix<double>& eVal);
};
