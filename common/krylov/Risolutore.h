// Risolutore: the low-lying eigenpairs of a real symmetric sparse Hamiltonian.
//
// Computes: diagonalizzaH(DENE, eVect, eVal) finds every eigenpair with
//   E <= E0 + DENE (E0 the lowest eigenvalue); a degenerate level cut by the
//   window is completed (levels closer than 1e-8 times the Hamiltonian's scale,
//   at least 1e-8 Hartree, count as one). Up to kDenseLimit rows: dense LAPACK
//   (tridiagonal reduction, all eigenvalues, then eigenvectors of the window
//   only). Above: block Davidson (krylov/block_davidson.h) with a block of 4 on
//   the complement of the pairs found so far; a run whose block holds only window
//   states is followed by one with a block twice as large, until a block reaches
//   above the window; then one Rayleigh-Ritz step on all pairs found.
// Requires: inizializza given the Hamiltonian first (a view sharing its
//   coefficients, scale and shift, O(1)); DENE >= 0, Hartree.
// Returns: eVal n x 1, ascending; eVect dim x n with orthonormal columns, column
//   k the eigenvector of eVal(k, 0). products() tells the products with the
//   Hamiltonian the last sparse solve made (0 for the dense path).
// Throws: InputError when DENE is negative or not finite, when the Hamiltonian
//   is not square, or when, above kDenseLimit rows, the window holds more than
//   about 500 states (or nearly all of them); std::runtime_error when LAPACK or
//   the block solver fails.
// Cost: dense path O(dim^3) time, dim^2 doubles. Sparse path memory
//   O(dim (pairs + 6 block)), time a few tens of products per block vector where
//   the diagonal carries the spectrum (a determinant basis), a few hundred where
//   it does not.
#pragma once

#include "linalg/uMatrix.h"
#include "sparse/Sparsa3A.h"

class Risolutore {
public:
  static constexpr long kDenseLimit = 2000;

  Sparsa3A matricione;

  void inizializza(const Sparsa3A& H);

  void diagonalizzaH(double DENE, uMatrix<double>& eVect, uMatrix<double>& eVal);

  long products() const { return products_; }

private:
  long products_ = 0;
};
