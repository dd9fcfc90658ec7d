#include "spettroemissione.h"

#include <iostream>

#include "energiagriglia.h"
#include "recscal.h"
#include "vettori.h"

namespace {

// Runs the chain of e.shiftata from x; returns |x|^2, the weight of its fraction.
double catena(const Emissione& e, LanczosSteps& steps, const double* x) {
  steps.setNoOldDiags();
  const double modulus2 = scalare(x, x, e.shiftata->dim);
  steps.passeggia(0, passiLanczos, x, 0);
  return modulus2;
}

// Adds modulus2 times the chain's continued fraction at every grid point into Res
// (Res is overwritten in the first pass, which also prints " ne = m OK " and an
// empty line per point).
void passata(const Emissione& e, const LanczosSteps& steps, double modulus2, double enebase,
             double ene, double* Res, bool prima) {
  for (int m = 0; m < e.np; ++m) {
    std::cout << " ne = " << m << "\n";
    const double enemis = energiagriglia(m, e.np, e.e1, e.e2) + ene;
    const double epsilon = e.allargamentibase(ene - enemis);
    std::cout << epsilon << "\n";
    const double f = recscal(steps.alpha.data(), steps.beta.data(), passiLanczos,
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
  const double modulusR = catena(e, steps, r);
  passata(e, steps, modulusR, enebase, ene, Res, true);
  std::cout << " Old Diag\n";
  std::cout << " Passeggui \n";
  const double modulusI = catena(e, steps, s);
  std::cout << " Passeggio OK \n";
  passata(e, steps, modulusI, enebase, ene, Res, false);
}
