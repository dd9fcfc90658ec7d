// LanczosSteps: the Lanczos chain (tridiagonal coefficients) of a symmetric
// operator seen from a start vector.
//
// passeggia(0, n, v, 0) walks n steps from v / |v| and leaves the diagonal in
// alpha[0..n-1] and the couplings in beta[0..n-1] (beta[i] couples levels i and
// i+1). Three-vector recurrence: memory O(dim), cost n products plus O(n dim).
// When the chain closes (a coupling below a tiny multiple of the operator's scale,
// or dim < n) the remaining alpha and beta are 0. A zero start vector gives all
// zeros. The coefficients outlive the operator.
#pragma once

#include <vector>

#include "MatriceSparsa.h"

class LanczosSteps {
public:
  MatriceSparsa* matrice = nullptr;
  int olddiags = 1;
  std::vector<double> alpha;
  std::vector<double> beta;

  LanczosSteps() = default;

  // Clears the chain coefficients.
  void inizializza();

  // Reserves the work vectors for operator dimension `dim` and `n` steps.
  void assicuramemoria(int dim, int n);

  void setMatrice(MatriceSparsa* m, int n) {
    matrice = m;
    inizializza();
    assicuramemoria(m->dim, n);
  }
  void setNoOldDiags() { olddiags = 0; }

  // Walks n steps from the start vector v (dim doubles, not changed). The first
  // and last arguments are kept for the callers' form and must be 0.
  void passeggia(int start, int n, const double* v, int flag);

private:
  std::vector<double> q_, qprev_, w_;
};
