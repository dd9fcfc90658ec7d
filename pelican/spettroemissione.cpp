#include "pelican/spettroemissione.h"

#include <iostream>

#include "spectral/energiagriglia.h"
#include "krylov/recscal.h"
#include "linalg/vector_operations.h"

namespace {

// Adds modulus2 times the continued fraction of chain c of `catene` at every
// grid point into Res (Res is overwritten in the first pass, which also prints
// " ne = m OK " and an empty line per point).
void passata(const Emissione& e, const CateneEmissione& catene, int c, double enebase, double ene, double* Res,
             bool prima) {
  const double* alpha = catene.alpha.data() + static_cast<std::size_t>(c) * passiLanczos;
  const double* beta = catene.beta.data() + static_cast<std::size_t>(c) * passiLanczos;
  for (int m = 0; m < e.np; ++m) {
    std::cout << " ne = " << m << "\n";
    const double enemis = energiagriglia(m, e.np, e.e1, e.e2) + ene;
    const double epsilon = e.allargamentibase(ene - enemis);
    std::cout << epsilon << "\n";
    const double f = recscal(alpha, beta, passiLanczos, (enebase + ene - enemis) + e.shift, epsilon);
    if (prima) {
      Res[m] = f * catene.modulo2[c];
      std::cout << " ne = " << m << " OK \n\n";
    } else {
      Res[m] += f * catene.modulo2[c];
    }
  }
}

}  // namespace

void cateneemissione(const Emissione& e, LanczosSteps& steps, const VettoriEmissione (&partenze)[2],
                     CateneEmissione (&catene)[2]) {
  const double* v[8];
  for (int a = 0; a < 2; ++a)
    for (int b = 0; b < 2; ++b) {
      v[4 * a + 2 * b] = partenze[a].dumbr[b].data();
      v[4 * a + 2 * b + 1] = partenze[a].dumbi[b].data();
    }
  steps.setNoOldDiags();
  steps.passeggiaBlocco(passiLanczos, 8, v);
  for (int a = 0; a < 2; ++a) {
    const double* alpha = steps.alphaCatena(4 * a);
    const double* beta = steps.betaCatena(4 * a);
    catene[a].alpha.assign(alpha, alpha + 4 * passiLanczos);
    catene[a].beta.assign(beta, beta + 4 * passiLanczos);
    for (int c = 0; c < 4; ++c) catene[a].modulo2[c] = scalare(v[4 * a + c], v[4 * a + c], e.shiftata->dim);
  }
}

void spettroemissione(const Emissione& e, const CateneEmissione& catene, int b, double enebase, double ene,
                      double* Res) {
  passata(e, catene, 2 * b, enebase, ene, Res, true);
  std::cout << " Old Diag\n";
  std::cout << " Passeggui \n";
  std::cout << " Passeggio OK \n";
  passata(e, catene, 2 * b + 1, enebase, ene, Res, false);
}
