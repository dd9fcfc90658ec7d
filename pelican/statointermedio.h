// The intermediate states of the absorption step, for every incoming energy of a
// map at once.
//
// For accepted ground state k (eigenvector v_k, energy E_k), absorption
// polarisation idipa (dipole D) and incoming energy ene with intermediate width
// eps = eps(ene):
//   psi = (A - i eps)^-1 D v_k,  A = Hex - (E_k + ene),
// that is psi = (Hex - s)^-1 D v_k with the complex shift s = E_k + ene + i eps.
// All incoming energies of a state and polarisation share the Krylov space of Hex
// from D v_k (krylov/shifted_lanczos.h): one walk of the chains of every state and
// both polarisations (four states, eight chains, per pass over Hex) serves the
// whole map, and each batch of energies regenerates the chains and sums its
// solutions. A solution whose measured residual |D v_k - (A - i eps) psi| / |D v_k|
// exceeds tol is solved again the way one energy alone is: one real
// conjugate-gradient solve y = (A^2 + eps^2)^-1 D v_k, psi = A y + i eps y, whose
// residual is the same quantity ((A - i eps)(A + i eps) = A^2 + eps^2), started
// from Im psi / eps.
#pragma once

#include <complex>
#include <memory>
#include <vector>

#include "krylov/shifted_lanczos.h"
#include "linalg/uMatrix.h"
#include "spectral/Linear_Interpolation.h"
#include "spectral/thermal.h"
#include "sparse/Sparsa3A.h"

namespace pelican {

// What every absorption step of a run shares.
struct Absorption {
  Sparsa3A* absorptionDipoles;  // the three absorption dipoles
  const Sparsa3A& Hex;
  const Linear_Interpolation<double, double>& intermediateBroadening;
  int nit;      // iteration limit of a conjugate-gradient solve
  double tole;  // relative residual asked of every intermediate state
};

// One incoming energy solved alone: fills psiRe, psiIm (Hex.dim doubles each) with
// psi for right-hand side b = D v_k (Hex.dim doubles) at E_k = enebase, starting
// from psiIm's content (Im psi of an earlier solution, or zeros). Returns the
// final relative residual, above a.tole when the solve stopped at a.nit
// iterations. Throws only std::bad_alloc. Cost: the iterations, two products with
// Hex each (a view of Hex, shift applied in the product); memory 4 Hex.dim doubles.
double resolventByConjugateGradients(const Absorption& a, const double* b, double enebase, double ene, double* psiRe,
                                     double* psiIm);

// The intermediate states of one map: every accepted state, absorption
// polarisations 0 (D+) and 2 (D-), every incoming energy.
class IntermediateStates {
public:
  // Shares the energies' batch memory: the intermediate states of one batch take
  // at most batchBudget() (a batch holds one energy at least). Each batch
  // regenerates the chains, so fewer batches cost fewer passes over Hex.
  static constexpr double kBatchBytes = 256.0 * 1024 * 1024;
  // The larger of kBatchBytes and a quarter of the memory this process may use:
  // on a 24 GB machine 6 GB, 31 energies of a problem of dimension 2 * 10^6.
  static double batchBudget();
  // The longest chain a walk may make, whatever nit allows.
  static constexpr int kMostSteps = 20000;

  // Walks the chains of every state and polarisation for the incoming energies
  // `energies` (npi of them): Lanczos steps up to min(2 nit, kMostSteps), the
  // products one solve of nit iterations may make. A batch takes at most
  // batchBytes. Requires the ground pairs
  // (eVal, eVect) the states index, absorption dipoles of Hex.dim rows. `a`,
  // `eVal`, `eVect` and `states` must outlive this object. Prints nothing;
  // throws only std::bad_alloc. Cost: the walk (one pass over Hex per step for
  // up to eight chains); memory 3 Hex.dim doubles per chain while it walks.
  IntermediateStates(const Absorption& a, const std::vector<AcceptedState>& states, const uMatrix<double>& eVal,
                     const uMatrix<double>& eVect, const std::vector<double>& energies,
                     double batchBytes = batchBudget());

  // Energies per batch: as many as batchBytes holds (2 states x 2 polarisations
  // x (2 Hex.dim doubles + the chains' coefficients) each), at least 1, at most npi.
  int batch() const { return batch_; }

  // Computes the intermediate states of energies first .. first + count - 1
  // (count <= batch()) for every state and polarisation, replacing the last
  // batch's. Prints nothing; throws only std::bad_alloc. Cost: the products of
  // the chains again up to the longest one these energies need, 4 Hex.dim flops
  // per level, state, polarisation and energy, two products per solution for its
  // residual, and a conjugate-gradient solve for each one above tol.
  void statointermedio(int first, int count);

  // psi of state slot s (index into `states`), absorption slot p (0 for D+, 1 for
  // D-), energy first + j of the last batch; and its final relative residual.
  const double* psiRe(int s, int p, int j) const { return column(s, p, j); }
  const double* psiIm(int s, int p, int j) const { return column(s, p, j) + n_; }
  double residual(int s, int p, int j) const { return residuals_[index(s, p, j)]; }

  // Solutions solved again by conjugate gradients so far (their shared chain's
  // residual was above tol).
  long fallbacks() const { return fallbacks_; }

private:
  std::size_t index(int s, int p, int j) const { return (std::size_t(s) * 2 + std::size_t(p)) * batch_ + std::size_t(j); }
  const double* column(int s, int p, int j) const { return psi_.data() + 2 * index(s, p, j) * std::size_t(n_); }
  double* column(int s, int p, int j) { return psi_.data() + 2 * index(s, p, j) * std::size_t(n_); }
  void rightHandSides(int group);
  std::complex<double> shift(int s, int energy) const;

  const Absorption& a_;
  const std::vector<AcceptedState>& states_;
  const uMatrix<double>& eVal_;
  const uMatrix<double>& eVect_;
  std::vector<double> energies_;
  long n_;
  double centre_;        // Hex is seen shifted by -centre_, so that its chains see a spectrum around 0
  Sparsa3A shifted_;     // Hex - centre_, a view
  std::vector<std::unique_ptr<ShiftedLanczos>> groups_;  // chains 2s + p of four states each
  std::vector<double> rhs_;                              // D v_k of one group, 8 Hex.dim doubles
  int batch_ = 1;
  long fallbacks_ = 0;
  std::vector<double> psi_;  // per state, polarisation and energy of the batch: Re psi, then Im psi
  std::vector<double> residuals_;
  std::vector<ShiftedOutcome> outcomes_;
  std::vector<std::complex<double>> shifts_;
};

}  // namespace pelican
