// block_davidson: the lowest eigenpairs of a large sparse symmetric operator by
// block Davidson with a diagonal (Jacobi) preconditioner.
//
// blockDavidson(H, diagonal, V, nev, tol, window, seed, products) seeks the
// lowest eigenpairs of H restricted to the orthogonal complement of the
// orthonormal columns of V (pairs already found) that lie in an energy window,
// with a block of nev vectors. It returns the window pairs, ascending, every
// residual |H x - theta x| <= tol, and says whether the window is complete: the
// first Ritz pair above it, theta, has theta - 2 |residual| above the window's
// top (or, with no pair in the window, the lowest pair has converged above it).
// If all nev block pairs fall in the window, they are returned with
// `complete` false; the caller goes on with a larger block.
//
// Each step makes the Rayleigh-Ritz pairs of a search space of at most 3 nev
// vectors: the nev Ritz vectors of the last step, the direction they moved in
// (as in LOBPCG) and the preconditioned residuals of the unconverged pairs
// (Olsen's correction with M = diag(d_i - theta), d_i - theta kept above 1e-3
// of the spectral width). H is applied to the new vectors as block products,
// one pass over its coefficients per eight vectors. Memory 6 nev dim doubles
// (the space and its products). The start block is the unit vectors of the nev
// lowest diagonal entries after the k lowest (k = pairs in V), plus a random
// part (seed `seed`) so that it overlaps every copy of a degenerate level.
// Where the diagonal carries the spectrum, as in a determinant basis, a few
// tens of steps converge; where it is flat the method is a block Lanczos with a
// short memory. Cost per step: up to nev products plus O(dim nev^2); `products`
// is increased by the number of products made. Throws std::runtime_error if
// 2000 steps do not converge.
#pragma once

#include <Eigen/Dense>

#include "sparse/Sparsa3A.h"

// The window: energies up to max(e0 + dene, highest) + tolDeg, where e0 is the
// lowest energy known (the lower of the given e0 and the lowest Ritz value) and
// highest the highest window energy found so far; levels closer than tolDeg
// count as one, so a level cut by the window's top is taken whole.
struct DavidsonWindow {
  double e0, dene, highest, tolDeg;
};

struct DavidsonPairs {
  Eigen::VectorXd values;   // ascending, inside the window
  Eigen::MatrixXd vectors;  // dim x values.size(), orthonormal and orthogonal to V
  bool complete = false;    // a Ritz value above the window was seen
};

// Requires: H square and symmetric, diagonal its diagonal (dim), V dim x k with
// orthonormal columns, 1 <= nev <= (dim - k) / 2, tol > 0, window.dene >= 0.
DavidsonPairs blockDavidson(Sparsa3A& H, const Eigen::VectorXd& diagonal, const Eigen::MatrixXd& V, int nev,
                                  double tol, const DavidsonWindow& window, unsigned seed, long& products);
