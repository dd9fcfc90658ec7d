// Risolutore: the low-lying eigenpairs of a real symmetric sparse Hamiltonian.
//
// diagonalizzaH(DENE, eVect, eVal) returns every eigenpair with E <= E0 + DENE
// (DENE >= 0, Hartree), ascending, with orthonormal eigenvectors; a degenerate
// level cut by the window is completed (levels closer than 1e-8 times the
// Hamiltonian's scale, at least 1e-8 Hartree, count as one). eVal is n x 1,
// column k of eVect is the eigenvector of eVal(k, 0).
//
// Up to kDenseLimit rows: dense LAPACK (tridiagonal reduction, all eigenvalues,
// then eigenvectors of the window only), O(dim^3). Above: block Davidson
// (block_davidson.h) with a block of 4, on the complement of the pairs found so
// far; a run whose block holds only window states is followed by one with a
// block twice as large, until a block reaches above the window. Memory
// O(dim (pairs + 6 block)), cost a few tens of products per block vector where
// the diagonal carries the spectrum (a determinant basis), a few hundred where
// it does not.
#pragma once

#include "sparse/Sparsa3A.h"
#include "linalg/uMatrix.h"

class Risolutore {
public:
  static constexpr long kDenseLimit = 2000;

  Sparsa3A matricione;

  // Takes the Hamiltonian (a view sharing its coefficients, O(1)).
  void inizializza(const Sparsa3A& H);

  // Throws InputError when DENE is negative or not finite, when the Hamiltonian
  // is not square, or when, above kDenseLimit rows, the window holds more than
  // about 500 states (or nearly all of them).
  void diagonalizzaH(double DENE, uMatrix<double>& eVect, uMatrix<double>& eVal);

  // Products with the Hamiltonian made by the last sparse solve (0 for the dense path).
  long products() const { return products_; }

private:
  long products_ = 0;
};
