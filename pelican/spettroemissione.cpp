#include "pelican/spettroemissione.h"

#include "linalg/vector_operations.h"

namespace pelican {

namespace {

// Adds the squared norm of chain c's start vector times the chain's spectrum at
// every grid point into Res (Res is overwritten in the first pass, which also
// prints " ne = m OK " and an empty line per point).
void addChain(const Emission& e, const EmissionChains& chains, int c, double enebase, double ene, double* Res,
              bool overwrite, std::ostream& out) {
  const double modulus2 = chains.squaredNorm[c];
  // The final-state energy reached is enebase + ene - enemis, the width is read at
  // the energy transfer ene - enemis.
  const auto pointAt = [&](double g) {
    const double enemis = g + ene;
    return ChainPoint{enebase + ene - enemis, ene - enemis};
  };
  e.chains.overGrid(c, EnergyGrid{e.np, e.e1, e.e2}, e.finalBroadening, pointAt,
                    [&](int m, double, double epsilon, double f) {
                      out << " ne = " << m << "\n" << epsilon << "\n";
                      if (overwrite) {
                        Res[m] = f * modulus2;
                        out << " ne = " << m << " OK \n\n";
                      } else {
                        Res[m] += f * modulus2;
                      }
                    });
}

}  // namespace

EmissionChains walkEmissionChains(const Emission& e, const EmissionStartVectors (&starts)[2]) {
  const double* v[8];
  for (int a = 0; a < 2; ++a)
    for (int b = 0; b < 2; ++b) {
      v[4 * a + 2 * b] = starts[a].fromRe[b].data();
      v[4 * a + 2 * b + 1] = starts[a].fromIm[b].data();
    }
  e.chains.walk(8, v);
  EmissionChains chains;
  const int dim = static_cast<int>(e.chains.dimension());
  for (int c = 0; c < 8; ++c) chains.squaredNorm[c] = scalare(v[c], v[c], dim);
  return chains;
}

void spettroemissione(const Emission& e, const EmissionChains& chains, int a, int b, double enebase, double ene,
                      double* Res, std::ostream& out) {
  addChain(e, chains, 4 * a + 2 * b, enebase, ene, Res, true, out);
  out << " Old Diag\n";
  out << " Passeggui \n";
  out << " Passeggio OK \n";
  addChain(e, chains, 4 * a + 2 * b + 1, enebase, ene, Res, false, out);
}

}  // namespace pelican
