#include "pelican/statointermedio.h"

#include <algorithm>
#include <iostream>

#include "linalg/vector_operations.h"

double statointermedio(const Assorbimento& a, int idipa, const double* autovettore, double enebase,
                       double ene, VettoriIntermedi& v) {
  std::cout << " pol " << idipa << "\n";
  std::fill(v.dum.begin(), v.dum.end(), 0.0);
  a.dipolia[idipa].Moltiplica(v.dum.data(), autovettore);

  Sparsa3A dainvertire;
  dainvertire.inizializza(a.Hex);
  dainvertire.trasforma(1.0, -(enebase + ene));
  const double epsilon = a.allargamentiexc(ene);
  std::cout << " ene " << ene << "\n";

  double residuo = 0.0;
  dainvertire.solveCGSym2menoImag(v.dumai.data(), v.dum.data(), epsilon * epsilon, a.tole, a.nit,
                                  v.dumai.data(), &residuo);
  std::cout << " ene OK " << ene << "\n";

  std::fill(v.dumar.begin(), v.dumar.end(), 0.0);
  dainvertire.Moltiplica(v.dumar.data(), v.dumai.data());
  normalizza(v.dumai.data(), 1.0 / epsilon, static_cast<int>(v.dumai.size()));
  return residuo;
}
