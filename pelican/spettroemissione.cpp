#include "pelican/spettroemissione.h"

#include <iostream>

#include "spectral/energiagriglia.h"
#include "krylov/recscal.h"
#include "linalg/vector_operations.h"

namespace {

// Adds modulus2 times the continued fraction of chain c of `chains` at every
// grid point into Res (Res is overwritten in the first pass, which also prints
// " ne = m OK " and an empty line per point).
void addChain(const Emission& e, const EmissionChains& chains, int c, double enebase, double ene, double* Res,
             bool overwrite) {
  const double* alpha = chains.alpha.data() + static_cast<std::size_t>(c) * kChainSteps;
  const double* beta = chains.beta.data() + static_cast<std::size_t>(c) * kChainSteps;
  for (int m = 0; m < e.np; ++m) {
    std::cout << " ne = " << m << "\n";
    const double enemis = energiagriglia(m, e.np, e.e1, e.e2) + ene;
    const double epsilon = e.finalBroadening(ene - enemis);
    std::cout << epsilon << "\n";
    const double f = recscal(alpha, beta, kChainSteps, (enebase + ene - enemis) + e.shift, epsilon);
    if (overwrite) {
      Res[m] = f * chains.squaredNorm[c];
      std::cout << " ne = " << m << " OK \n\n";
    } else {
      Res[m] += f * chains.squaredNorm[c];
    }
  }
}

}  // namespace

void walkEmissionChains(const Emission& e, LanczosSteps& steps, const EmissionStartVectors (&starts)[2],
                     EmissionChains (&chains)[2]) {
  const double* v[8];
  for (int a = 0; a < 2; ++a)
    for (int b = 0; b < 2; ++b) {
      v[4 * a + 2 * b] = starts[a].fromRe[b].data();
      v[4 * a + 2 * b + 1] = starts[a].fromIm[b].data();
    }
  steps.setNoOldDiags();
  steps.walkBlock(kChainSteps, 8, v);
  for (int a = 0; a < 2; ++a) {
    const double* alpha = steps.chainAlpha(4 * a);
    const double* beta = steps.chainBeta(4 * a);
    chains[a].alpha.assign(alpha, alpha + 4 * kChainSteps);
    chains[a].beta.assign(beta, beta + 4 * kChainSteps);
    for (int c = 0; c < 4; ++c) chains[a].squaredNorm[c] = scalare(v[4 * a + c], v[4 * a + c], e.shiftata->dim);
  }
}

void spettroemissione(const Emission& e, const EmissionChains& chains, int b, double enebase, double ene,
                      double* Res) {
  addChain(e, chains, 2 * b, enebase, ene, Res, true);
  std::cout << " Old Diag\n";
  std::cout << " Passeggui \n";
  std::cout << " Passeggio OK \n";
  addChain(e, chains, 2 * b + 1, enebase, ene, Res, false);
}
