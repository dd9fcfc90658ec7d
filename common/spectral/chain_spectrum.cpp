// Lanczos chains of a Hamiltonian shifted below zero, and their continued fractions.
#include "spectral/chain_spectrum.h"

#include "krylov/recscal.h"

ChainSpectrum::ChainSpectrum(Sparsa3A& H) {
  H.gohersch();
  // gohersch() has to run first, since the bound it keeps in H sets the shift.
  shift_ = -H.goherschMax();
  shifted_.inizializza(H);
  shifted_.trasforma(1.0, shift_);
  steps_.setMatrice(&shifted_, kSteps);
  steps_.setNoOldDiags();
}

void ChainSpectrum::walk(int count, const double* const* starts) { steps_.walkBlock(kSteps, count, starts); }

double ChainSpectrum::at(int c, double energy, double width) const {
  // The energy moves with the matrix: for G = 2, energy 1.5 is probed at -0.5.
  return recscal(steps_.chainAlpha(c), steps_.chainBeta(c), kSteps, energy + shift_, width);
}

void ChainSpectrum::atPoints(int c, int np) const {
  // overGrid has already added shift_ to energies_, so unlike at() nothing is added here.
  recscalPoints(steps_.chainAlpha(c), steps_.chainBeta(c), kSteps, energies_.data(), widths_.data(), np,
                values_.data());
}
