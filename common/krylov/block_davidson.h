// blockDavidson: the lowest eigenpairs of a large sparse symmetric operator H, in
// an energy window, by block Davidson with a diagonal (Jacobi) preconditioner.
//
// Computes: the lowest eigenpairs of H restricted to the orthogonal complement of
//   the columns of V (pairs already found) that lie in the window, with a block
//   of nev vectors. Each step makes the Rayleigh-Ritz pairs of a search space of
//   at most 3 nev vectors: the nev Ritz vectors of the last step, the direction
//   they moved in (as in LOBPCG) and the preconditioned residuals of the
//   unconverged pairs (Olsen's correction with M = diag(d_i - theta), d_i - theta
//   kept above 1e-3 of the spectral width). The start block is the unit vectors
//   of the nev lowest diagonal entries after the k lowest (k = pairs in V), plus a
//   random part (seed `seed`) so that it overlaps every copy of a degenerate level.
// Requires: of H only rows() (H square and symmetric) and multiplyBlock
//   (MatriceSparsa's default serves); `diagonal` H's diagonal (rows() entries);
//   `spectralWidth` >= 0 an estimate of the spread of H's spectrum (upper bound
//   minus lower bound, such as Gershgorin's); V rows() x k with orthonormal
//   columns; 1 <= nev <= (rows() - k) / 2; tol > 0; window.dene >= 0.
// Returns: the window pairs, ascending, every residual |H x - theta x| <= tol,
//   and whether the window is complete: the first Ritz pair above it, theta, has
//   theta - 2 |residual| above the window's top (or, with no pair in the window,
//   the lowest pair has converged above it). If all nev block pairs fall in the
//   window they are returned with `complete` false, and the caller goes on with a
//   larger block. Also the number of products with H made.
// Throws: std::invalid_argument for nev out of range; std::runtime_error when
//   2000 steps do not converge or no new direction is left; std::bad_alloc.
// Cost: per step up to nev products (as block products, one pass over H per
//   eight vectors) plus O(dim nev^2); memory 6 nev dim doubles (the space and its
//   products). Where the diagonal carries the spectrum, as in a determinant
//   basis, a few tens of steps converge; where it is flat the method is a block
//   Lanczos with a short memory.
#pragma once

#include <Eigen/Dense>

#include "sparse/MatriceSparsa.h"

// The window: energies up to max(e0 + dene, highest) + tolDeg, where e0 is the
// lowest energy known (the lower of the given e0 and the lowest Ritz value) and
// highest the highest window energy found so far; levels closer than tolDeg
// count as one, so a level cut by the window's top is taken whole.
struct DavidsonWindow {
  double e0, dene, highest, tolDeg;
};

struct DavidsonPairs {
  Eigen::VectorXd values;   // ascending, inside the window
  Eigen::MatrixXd vectors;  // rows() x values.size(), orthonormal and orthogonal to V
  bool complete = false;    // a Ritz value above the window was seen
  long products = 0;        // products with H made
};

DavidsonPairs blockDavidson(MatriceSparsa& H, const Eigen::VectorXd& diagonal, double spectralWidth,
                            const Eigen::MatrixXd& V, int nev, double tol, const DavidsonWindow& window,
                            unsigned seed);
