/*
 * Estimates the lowest and highest eigenvalue of a matrix from the tridiagonal matrix of a Lanczos
 * chain, started on a random vector whose fixed seed makes runs repeatable.
 */
#include "spectral_range.h"

#include <Eigen/Dense>
#include <random>
#include <vector>

#include "LanczosSteps.h"

std::pair<double, double> ritzExtremes(Sparsa3A& H, int steps) {
  const int dim = H.dim;
  if (dim == 0) return {0.0, 0.0};
  std::vector<double> start(dim);
  std::mt19937 random(12345);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  for (double& x : start) x = uniform(random);

  LanczosSteps chain;
  chain.setMatrice(&H, steps);
  chain.passeggia(0, steps, start.data(), 0);
  // m counts the leading steps joined by nonzero beta, at most dim: beta = {0.5, 0.0, ...} gives m
  // = 2, and what follows the break is dropped.
  int m = 1;
  while (m < steps && m < dim && chain.beta[m - 1] != 0.0) ++m;
  Eigen::VectorXd diagonal(m), coupling(std::max(m - 1, 0));
  for (int i = 0; i < m; ++i) diagonal[i] = chain.alpha[i];
  for (int i = 0; i + 1 < m; ++i) coupling[i] = chain.beta[i];
  Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> solver;
  solver.computeFromTridiagonal(diagonal, coupling, Eigen::EigenvaluesOnly);
  return {solver.eigenvalues()[0], solver.eigenvalues()[m - 1]};
}
