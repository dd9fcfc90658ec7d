// ShiftedLanczos: the solutions of many shifted systems (H - s_cj) x_cj = b_c,
// with H real symmetric, a few real right-hand sides b_c and for each of them
// many complex shifts s_cj, from one Krylov space of H per right-hand side.
//
// Computes: the Lanczos chain of H from b_c, H Q_k = Q_k T_k + beta_k q_k e_k^T
//   (q_0 = b_c / |b_c|), serves every shift of b_c: x_cj = |b_c| Q_k (T_k - s_cj)^-1 e_1.
//   For a shift with a non-zero imaginary part every pivot of T_k - s from the
//   top has an imaginary part of the same sign and at least as large, so the
//   tridiagonal solve needs no pivoting; the residual of x_cj is
//   |b_c| beta_k |last entry of (T_k - s_cj)^-1 e_1|, known from the chain's
//   coefficients alone, at O(1) per step and shift.
//   Two passes keep the memory independent of the chains' length: walk() runs
//   the chains with three vectors each and keeps only their coefficients;
//   solve() regenerates the same vectors (bit for bit: the same operations with
//   the kept coefficients) and adds them into the solutions, a block of kept
//   levels at a time. The chains of all right-hand sides walk together, one
//   pass over H per step for all of them (MatriceSparsa::multiplyBlock). Each
//   shift combines the levels up to the first one where its residual estimate
//   is at most tol / 2; solve() then measures the true residual
//   |b_c - (H - s_cj) x_cj| / |b_c| of every solution, so that a caller can solve
//   again where rounding has spoilt a chain.
// Requires: H square and symmetric; H, the b_c and tol unchanged between walk()
//   and the solve() calls that follow it; vectors of n = H.dim entries.
// Returns: solutions in the caller's arrays, and their outcome per shift.
// Throws: std::invalid_argument for a bad argument (see each routine);
//   std::bad_alloc (only before the loops over the chains).
//   The work vectors of walk() and solve() are theirs alone, released on return.
// Cost: walk() one pass over H with the live chains and one fused pass over
//   three vectors per chain and step, plus O(shifts) per step; solve() the same
//   products again up to the longest chain its shifts need, 4 n flops per level
//   and shift for the sums, and two products per shift for the residual check
//   (four shifts per pass over H). Memory: walk() 3 n doubles and 2 coefficients
//   per step per chain; solve() (L + 2) n doubles per chain, L = keptLevels()
//   the kept levels, 2 doubles per level and shift, and the 2 n doubles per
//   shift of the solutions, which the caller holds.
#pragma once

#include <complex>
#include <vector>

#include "sparse/MatriceSparsa.h"

// What a solve made of one shift's solution.
struct ShiftedOutcome {
  int steps = 0;           // Lanczos levels combined; 0 for a zero b
  bool converged = false;  // the residual estimate reached tol / 2 (or the chain closed)
  double residual = 0.0;   // |b - (H - s) x| / |b| measured on x (0 for a zero b)
};

class ShiftedLanczos {
public:
  // Right-hand sides walked together at most (one pass over H for all).
  static constexpr int kMaxSystems = 8;
  // Levels kept between two updates of the solutions: 32 per chain, fewer (at
  // least 4) where 34 vectors per chain would exceed kKeptBytes.
  static constexpr int kMostKeptLevels = 32;
  static constexpr double kKeptBytes = 256.0 * 1024 * 1024;

  // Works on H, which must outlive this object. maxSteps >= 1 bounds each chain.
  ShiftedLanczos(MatriceSparsa& H, int maxSteps);

  // First pass: walks the chain of H from each b[c], c < systems (1 to
  // kMaxSystems), until every one of its shifts shifts[c * count + j], j < count,
  // has a residual estimate of at most tol / 2 (0 < tol < 1), or the chain
  // closes (H's Krylov space of b[c] is exhausted: its shifts are then solved
  // exactly), or maxSteps steps. Replaces the chains of an earlier walk.
  void walk(int systems, const double* const* b, const std::complex<double>* shifts, int count, double tol);

  // Steps of chain c of the last walk, and whether it closed.
  int steps(int c) const { return chains_[std::size_t(c)].steps; }
  bool closed(int c) const { return chains_[std::size_t(c)].closed; }

  // The levels solve() keeps per chain for `systems` chains.
  int keptLevels(int systems) const;

  // Second pass, for the chains of the last walk (the same systems, b and tol):
  // for c < systems and j < count, x_cj = (H - shifts[c * count + j])^-1 b[c],
  // written to x[c] + 2j ld (real part) and x[c] + (2j + 1) ld (imaginary part),
  // ld >= n; outcome[c * count + j] says how. The shifts may differ from the
  // walk's: one whose estimate stays above tol / 2 combines every level walked
  // and is marked not converged, as is one with a zero imaginary part that meets
  // a zero pivot (its solution is then not finite). A zero b[c] gives zeros.
  void solve(int systems, const double* const* b, const std::complex<double>* shifts, int count, double tol,
             double* const* x, long ld, ShiftedOutcome* outcome);

private:
  struct Chain {
    std::vector<double> alpha, beta;  // beta[k] couples levels k and k + 1
    double bNorm = 0.0;
    int steps = 0;
    bool closed = false;
    double factor(int k) const { return k == 0 ? 1.0 / bNorm : 1.0 / beta[std::size_t(k - 1)]; }
  };

  void checkSystems(int systems, double tol) const;
  int levelsFor(const Chain& chain, std::complex<double> shift, double target, bool* converged) const;
  void coefficients(const Chain& chain, std::complex<double> shift, int m, double* yRe, double* yIm);
  void checkResiduals(const double* b, double bNorm, const std::complex<double>* shifts, int count, double* x,
                      long ld, ShiftedOutcome* outcome, double* scratch, int columns);

  MatriceSparsa& H_;
  long n_;
  int maxSteps_;
  std::vector<Chain> chains_;
  std::vector<double> yRe_, yIm_;                 // solve: per shift, the coefficient of each level
  std::vector<std::complex<double>> eliminated_;  // solve: forward elimination of one shift
  std::vector<int> levels_;                       // solve: levels each shift combines
};
