#include "pelican/statointermedio.h"

#include <algorithm>
#include <iostream>

#include "linalg/vector_operations.h"

double statointermedio(const Absorption& a, int idipa, const double* eigenvector, double enebase,
                       double ene, IntermediateVectors& v) {
  std::cout << " pol " << idipa << "\n";
  std::fill(v.dum.begin(), v.dum.end(), 0.0);
  a.dipolia[idipa].Moltiplica(v.dum.data(), eigenvector);

  Sparsa3A dainvertire;
  dainvertire.inizializza(a.Hex);
  dainvertire.trasforma(1.0, -(enebase + ene));
  const double epsilon = a.allargamentiexc(ene);
  std::cout << " ene " << ene << "\n";

  double residual = 0.0;
  dainvertire.solveCGSym2menoImag(v.dumai.data(), v.dum.data(), epsilon * epsilon, a.tole, a.nit,
                                  v.dumai.data(), &residual);
  std::cout << " ene OK " << ene << "\n";

  std::fill(v.dumar.begin(), v.dumar.end(), 0.0);
  dainvertire.Moltiplica(v.dumar.data(), v.dumai.data());
  normalizza(v.dumai.data(), 1.0 / epsilon, static_cast<int>(v.dumai.size()));
  return residual;
}
