/*
 * Solves the shifted systems of every accepted state and both absorption polarisations, first with
 * shared Lanczos chains, then one by one where the residual is too large. The constructor builds
 * the centred view of Hex, walks each group's chains once and sizes the batch; statointermedio
 * then replays those chains for one stretch of energies at a time. Each group keeps its own
 * ShiftedLanczos, while rhs_, shifts_ and outcomes_ are shared and refilled group by group, so
 * their content must be used before the next group starts.
 */
#include "pelican/statointermedio.h"

#include <algorithm>
#include <cmath>

#include "io/resource_limits.h"
#include "krylov/conjugate_gradients.h"

namespace pelican {

namespace {

// States whose chains (two each) walk together, one pass over Hex for all.
constexpr int kStatesPerGroup = ShiftedLanczos::kMaxSystems / 2;

// The absorption polarisations used (D+ and D-).
constexpr int kAbsorptionPolarisations[2] = {0, 2};

}  // namespace

double resolventByConjugateGradients(const Absorption& a, const double* b, double enebase, double ene, double* psiRe,
                                     double* psiIm) {
  Sparsa3A dainvertire;
  dainvertire.inizializza(a.Hex);
  dainvertire.trasforma(1.0, -(enebase + ene));
  const double epsilon = a.intermediateBroadening(ene);
  const long n = a.Hex.dim;
  std::vector<double> y(psiIm, psiIm + n);
  // The imaginary part is epsilon times y, so the guess is divided by epsilon. An entry that is
  // not finite starts from zero, since it would otherwise spread through the whole solve.
  for (double& v : y) v = std::isfinite(v) ? v / epsilon : 0.0;
  const double residual =
      solveCGSym2menoImag(dainvertire, y.data(), b, epsilon * epsilon, a.tole, a.nit, y.data()).residual;
  dainvertire.Moltiplica(psiRe, y.data());
  for (long i = 0; i < n; ++i) psiIm[i] = epsilon * y[i];
  return residual;
}

// With less than 1 GiB usable the fixed 256 MiB wins; with 2 GiB the quarter does, giving 512 MiB.
double IntermediateStates::batchBudget() { return std::max(kBatchBytes, usableMemoryBytes() / 4.0); }

IntermediateStates::IntermediateStates(const Absorption& a, const std::vector<AcceptedState>& states,
                                       const uMatrix<double>& eVal, const uMatrix<double>& eVect,
                                       const std::vector<double>& energies, double batchBytes)
    : a_(a), states_(states), eVal_(eVal), eVect_(eVect), energies_(energies), n_(a.Hex.dim) {
  const int npi = static_cast<int>(energies_.size());
  const int nStates = static_cast<int>(states_.size());
  // The centre is the first state's energy plus the middle of the energy range. With a state at -2
  // and energies 10 to 20 it is 13, so that state's real shifts run from -5 to 5.
  centre_ = (nStates > 0 ? eVal(states_[0].k, 0) : 0.0) +
            0.5 * (*std::min_element(energies_.begin(), energies_.end()) +
                   *std::max_element(energies_.begin(), energies_.end()));
  shifted_.inizializza(a.Hex);
  shifted_.trasforma(1.0, -centre_);
  // A conjugate-gradient iteration takes two products with Hex and a Lanczos step one, hence the
  // factor 2: nit = 500 allows 1000 steps, nit = 15000 is cut to 20000. The long factor keeps the
  // doubling from overflowing an int.
  const int maxSteps = static_cast<int>(std::min<long>(2L * a.nit, kMostSteps));
  rhs_.resize(std::size_t(ShiftedLanczos::kMaxSystems) * std::size_t(n_));
  shifts_.resize(std::size_t(ShiftedLanczos::kMaxSystems) * std::size_t(npi));

  int longest = 0;
  for (int first = 0; first < nStates; first += kStatesPerGroup) {
    const int group = first / kStatesPerGroup;
    const int systems = 2 * std::min(kStatesPerGroup, nStates - first);
    groups_.push_back(std::make_unique<ShiftedLanczos>(shifted_, maxSteps));
    rightHandSides(group);
    // Chains 2i and 2i + 1 are the two polarisations of one state, so they get equal shifts: chain
    // 5 belongs to state first + 2.
    for (int c = 0; c < systems; ++c)
      for (int j = 0; j < npi; ++j) shifts_[std::size_t(c) * npi + std::size_t(j)] = shift(first + c / 2, j);
    const double* b[ShiftedLanczos::kMaxSystems];
    for (int c = 0; c < systems; ++c) b[c] = rhs_.data() + std::size_t(c) * std::size_t(n_);
    groups_.back()->walk(systems, b, shifts_.data(), npi, a.tole);
    for (int c = 0; c < systems; ++c) longest = std::max(longest, groups_.back()->steps(c));
  }

  const double perEnergy = 2.0 * std::max(nStates, 1) * (16.0 * double(n_) + 16.0 * longest);
  // Two states of dimension 10^6 with chains of 1000 steps need about 64 MB per energy, so 256 MiB
  // gives a batch of 4. The lower clamp keeps one energy even when it alone exceeds batchBytes.
  batch_ = static_cast<int>(std::clamp(batchBytes / perEnergy, 1.0, double(std::max(npi, 1))));
  psi_.resize(std::size_t(nStates) * 2 * std::size_t(batch_) * 2 * std::size_t(n_));
  residuals_.resize(std::size_t(nStates) * 2 * std::size_t(batch_));
  outcomes_.resize(std::size_t(ShiftedLanczos::kMaxSystems) * std::size_t(batch_));
}

// rhs_ column 2i + p = D_p v_k for the states of `group` (i-th of the group).
void IntermediateStates::rightHandSides(int group) {
  const int first = group * kStatesPerGroup;
  const int count = std::min(kStatesPerGroup, static_cast<int>(states_.size()) - first);
  for (int i = 0; i < count; ++i)
    for (int p = 0; p < 2; ++p) {
      double* b = rhs_.data() + std::size_t(2 * i + p) * std::size_t(n_);
      std::fill(b, b + n_, 0.0);
      a_.absorptionDipoles[kAbsorptionPolarisations[p]].Moltiplica(b, &eVect_(0, states_[std::size_t(first + i)].k));
    }
}

// The shift of state slot s at energy index `energy`, as the view Hex - centre_ sees it.
std::complex<double> IntermediateStates::shift(int s, int energy) const {
  // The view already has centre_ subtracted, so the shift must lose it too; the difference, and
  // with it the solution, is unchanged.
  const double ene = energies_[std::size_t(energy)];
  return {eVal_(states_[std::size_t(s)].k, 0) + ene - centre_, a_.intermediateBroadening(ene)};
}

void IntermediateStates::statointermedio(int first, int count) {
  const int nStates = static_cast<int>(states_.size());
  for (int group = 0; group * kStatesPerGroup < nStates; ++group) {
    const int s0 = group * kStatesPerGroup;
    const int systems = 2 * std::min(kStatesPerGroup, nStates - s0);
    // rhs_ has room for one group only and still holds the last one used, so it is rebuilt before
    // the chains are replayed.
    rightHandSides(group);
    const double* b[ShiftedLanczos::kMaxSystems];
    double* x[ShiftedLanczos::kMaxSystems];
    for (int c = 0; c < systems; ++c) {
      b[c] = rhs_.data() + std::size_t(c) * std::size_t(n_);
      x[c] = column(s0 + c / 2, c % 2, 0);
      // Rows of shifts_ are count long here, not npi as in the constructor; outcomes_ is read with
      // the same stride.
      for (int j = 0; j < count; ++j) shifts_[std::size_t(c) * count + std::size_t(j)] = shift(s0 + c / 2, first + j);
    }
    groups_[std::size_t(group)]->solve(systems, b, shifts_.data(), count, a_.tole, x, n_, outcomes_.data());
    for (int c = 0; c < systems; ++c)
      for (int j = 0; j < count; ++j) {
        const int s = s0 + c / 2, p = c % 2;
        double r = outcomes_[std::size_t(c) * count + std::size_t(j)].residual;
        // Written as a negation so that a NaN residual, which compares false, also goes to the
        // fallback.
        if (!(r <= a_.tole)) {
          ++fallbacks_;
          double* re = column(s, p, j);
          r = resolventByConjugateGradients(a_, b[c], eVal_(states_[std::size_t(s)].k, 0),
                                            energies_[std::size_t(first + j)], re, re + n_);
        }
        residuals_[index(s, p, j)] = r;
      }
  }
}

}  // namespace pelican
