#include "pelican/statointermedio.h"

#include <algorithm>

#include "krylov/conjugate_gradients.h"
#include "linalg/vector_operations.h"

namespace pelican {

double statointermedio(const Absorption& a, int idipa, const double* eigenvector, double enebase,
                       double ene, IntermediateVectors& v, std::ostream& out) {
  out << " pol " << idipa << "\n";
  std::fill(v.dipoleImage.begin(), v.dipoleImage.end(), 0.0);
  a.absorptionDipoles[idipa].Moltiplica(v.dipoleImage.data(), eigenvector);

  Sparsa3A dainvertire;
  dainvertire.inizializza(a.Hex);
  dainvertire.trasforma(1.0, -(enebase + ene));
  const double epsilon = a.intermediateBroadening(ene);
  out << " ene " << ene << "\n";

  const double residual = solveCGSym2menoImag(dainvertire, v.psiIm.data(), v.dipoleImage.data(),
                                              epsilon * epsilon, a.tole, a.nit, v.psiIm.data())
                              .residual;
  out << " ene OK " << ene << "\n";

  std::fill(v.psiRe.begin(), v.psiRe.end(), 0.0);
  dainvertire.Moltiplica(v.psiRe.data(), v.psiIm.data());
  normalizza(v.psiIm.data(), 1.0 / epsilon, static_cast<int>(v.psiIm.size()));
  return residual;
}

}  // namespace pelican
