#include "spettroemissione.h"

#include <iostream>

#include "energiagriglia.h"
#include "recscal.h"
#include "vettori.h"

namespace {

// Adds modulus2 times the continued fraction of chain c of `steps` at every grid
// point into Res (Res is overwritten in the first pass, which also prints
// " ne = m OK " and an empty line per point).
void passata(const Emissione& e, const LanczosSteps& steps, int c, double modulus2, double enebase, double ene,
             double* Res, bool prima) {
  for (int m = 0; m < e.np; ++m) {
    std::cout << " ne = " << m << "\n";
    const double enemis = energiagriglia(m, e.np, e.e1, e.e2) + ene;
    const double epsilon = e.allargamentibase(ene - enemis);
    std::cout << epsilon << "\n";
    const double f = recscal(steps.alphaCatena(c), steps.betaCatena(c), passiLanczos,
                             (enebase + ene - enemis) + e.shift, epsilon);
    if (prima) {
      Res[m] = f * modulus2;
      std::cout << " ne = " << m << " OK \n\n";
    } else {
      Res[m] += f * modulus2;
    }
  }
}

}  // namespace

void spettroemissione(const Emissione& e, LanczosSteps& steps, double enebase, double ene,
                      const double* r, const double* s, double* Res) {
  // The chains from r and s walk together, one pass over the matrix per step.
  steps.setNoOldDiags();
  const double* partenze[2] = {r, s};
  steps.passeggiaBlocco(passiLanczos, 2, partenze);
  const double modulusR = scalare(r, r, e.shiftata->dim);
  const double modulusI = scalare(s, s, e.shiftata->dim);
  passata(e, steps, 0, modulusR, enebase, ene, Res, true);
  std::cout << " Old Diag\n";
  std::cout << " Passeggui \n";
  std::cout << " Passeggio OK \n";
  passata(e, steps, 1, modulusI, enebase, ene, Res, false);
}
