// Risolutore: the low-lying eigenpairs of a real symmetric sparse Hamiltonian.
//
// diagonalizzaH(DENE, eVect, eVal) returns every eigenpair with E <= E0 + DENE
// (DENE >= 0, Hartree), ascending, with orthonormal eigenvectors; a degenerate
// level cut by the window is completed (levels closer than 1e-8 times the
// Hamiltonian's scale, at least 1e-8 Hartree, count as one). eVal is n x 1,
// column k of eVect is the eigenvector of eVal(k, 0).
//
// Up to kLimiteDenso rows: dense LAPACK (tridiagonal reduction, all eigenvalues,
// then eigenvectors of the window only), O(dim^3). Above: restarted Lanczos
// (Spectra) on the Hamiltonian with the pairs found so far moved out of the way;
// runs repeat until one finds nothing more inside the window, which also catches
// the copies of a degenerate level that a single Krylov space cannot see. Memory
// O(dim (pairs + Krylov basis)), cost a few hundred products per run.
#pragma once

#include "Sparsa3A.h"
#include "uMatrix.h"

class Risolutore {
public:
  static constexpr long kLimiteDenso = 2000;

  Sparsa3A matricione;

  // Takes the Hamiltonian (a view sharing its coefficients, O(1)).
  void inizializza(const Sparsa3A& H);

  // Throws InputError when DENE is negative or not finite, or when the
  // Hamiltonian is not square.
  void diagonalizzaH(double DENE, uMatrix<double>& eVect, uMatrix<double>& eVal);

  // Products with the Hamiltonian made by the last sparse solve (0 for the dense path).
  long prodotti() const { return prodotti_; }

private:
  long prodotti_ = 0;
};
