// LanczosSteps: the Lanczos chain (tridiagonal coefficients) of a symmetric
// operator seen from a start vector.
//
// Computes: passeggia(0, n, v, 0) walks n steps from v / |v| by the
//   three-vector recurrence: the diagonal lands in alpha[0..n-1], the couplings
//   in beta[0..n-1] (beta[i] couples levels i and i+1). When dim <= n the walk
//   keeps its (at most dim x dim) basis and reorthogonalises every new vector
//   against it, so the chain spans the Krylov space exactly and closes after at
//   most dim levels. walkBlock walks the chains of several start vectors
//   together (for instance the three dipole polarisations of one state): one
//   block product per step for all live chains, the same numbers as separate
//   passeggia calls.
// Requires: setMatrice (or matrice and assicuramemoria) first; of the operator
//   only dim and multiplyBlock (MatriceSparsa's default serves), symmetric;
//   start vectors of dim entries, read and not changed.
// Returns: the coefficients in alpha and beta, which outlive the operator. When
//   a chain closes (a coupling below 1e-12 times the operator's scale seen so
//   far, or the Krylov space exhausted) its remaining alpha and beta are 0; a
//   zero start vector gives all zeros.
// Throws: std::invalid_argument when passeggia's first or last argument is not
//   0; std::bad_alloc.
// Cost: n products plus two passes over three vectors per step (the level's
//   norm goes into the next product); memory 3 dim doubles per chain (plus
//   dim^2 per chain when dim <= n).
#pragma once

#include <vector>

#include "sparse/MatriceSparsa.h"

class LanczosSteps {
public:
  MatriceSparsa* matrice = nullptr;
  int olddiags = 1;
  // Chain c of a block walk of n steps occupies alpha[c*n .. c*n+n-1] (same for beta).
  std::vector<double> alpha;
  std::vector<double> beta;

  LanczosSteps() = default;

  // Clears the chain coefficients.
  void inizializza();

  // Reserves the work vectors for operator dimension `dim` and `n` steps of one chain.
  void assicuramemoria(int dim, int n);

  void setMatrice(MatriceSparsa* m, int n) {
    matrice = m;
    inizializza();
    assicuramemoria(m->dim, n);
  }
  void setNoOldDiags() { olddiags = 0; }

  // Walks n steps from the start vector v (the first dim doubles are read, not
  // changed). The first and last arguments are kept for the callers' form and must be 0.
  void passeggia(int start, int n, const double* v, int flag);

  // Walks n steps from each of the nv start vectors v[0..nv-1]; chain c lands in
  // alpha/beta at offset c*n. Memory 3 nv dim doubles (plus nv dim^2 when dim <= n).
  void walkBlock(int n, int nv, const double* const* v);

  // Diagonal and couplings of chain c of the last walk.
  const double* chainAlpha(int c) const { return alpha.data() + static_cast<std::size_t>(c) * steps_; }
  const double* chainBeta(int c) const { return beta.data() + static_cast<std::size_t>(c) * steps_; }

private:
  void reserveWork(int dim, int n, int nv);
  void apply(const std::vector<int>& live, double* a);

  int steps_ = 0;
  std::vector<double> work_;  // per chain: current, previous and product vectors
  std::vector<double> base_;    // per chain: the dim x dim basis when dim <= n
  std::vector<double*> q_, qPrev_, w_;
  std::vector<double> s_;  // level j of chain c is s_[c] * q_[c]
  std::vector<double*> blockOut_;
  std::vector<const double*> blockIn_;
  std::vector<double> blockFactors_;
};
