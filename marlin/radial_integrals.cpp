/*
 * Multiplies radial functions point by point into a scratch array and hands it to integrate
 * together with the first configuration's radii. Both free functions start with checkGrids,
 * because the product takes index p of each function without interpolation and so relies on p
 * meaning the same radius in both. calcolaintegrali fills a whole overlap matrix, while
 * calcoladipolo treats one pair with an extra factor r. RadialDipoles sits on top of calcoladipolo
 * and keeps its results, so the grid check too is repeated only for a new key.
 */
#include "marlin/radial_integrals.h"

#include <cmath>
#include <string>
#include <vector>

#include "marlin/incompatible_configurations.h"
#include "atomic/integrate.h"

namespace {

// One set of texts per caller lets the shared check still say which routine refused the grids.
// pointCount is completed with the two counts, each on its own line.
struct GridMessages {
  const char* pointCount;
  const char* firstRadius;
  const char* lastRadius;
};

const GridMessages kOverlapMessages{
    " problema atomoA.get_n_grille()!=atomoB.get_n_grille() in calcolaintegrali\n",
    " problema 2  in calcolaintegrali\n", " problema 3  in calcolaintegrali\n"};
const GridMessages kDipoleMessages{
    " problema atomoA.get_n_grille()!=atomoB.get_n_grille() in calcoladipolo\n",
    " problema 2  incalcoladipolo  \n", " problema 3  in calcoladipolo  \n"};

// The grids agree when the counts are equal and the first and last radii differ by
// at most a relative 1e-5 (a quotient that is not a number passes).
void checkGrids(const Atomo_sferico& a, const Atomo_sferico& b, const GridMessages& m) {
  const int na = a.get_n_grille(), nb = b.get_n_grille();
  // The counts are compared first because na - 1 is used below as the last index of both arrays.
  if (na != nb)
    throw IncompatibleConfigurations(m.pointCount + std::to_string(na) + "\n" + std::to_string(nb) + "\n",
                                      "their radial grids have " + std::to_string(na) + " and " + std::to_string(nb) +
                                          " points");
  // Two empty grids agree; going on would read index -1.
  if (na == 0) return;
  const double* xa = a.getx();
  const double* xb = b.getx();
  // Radii 1.00002 and 1 differ by 2e-5 and are refused. Two grids that both start at 0 give 0/0,
  // for which the comparison is false, so they pass.
  if (std::fabs((xa[0] - xb[0]) / xb[0]) > 1e-5)
    throw IncompatibleConfigurations(m.firstRadius, "their radial grids start at different radii");
  if (std::fabs((xa[na - 1] - xb[na - 1]) / xb[na - 1]) > 1e-5)
    throw IncompatibleConfigurations(m.lastRadius, "their radial grids end at different radii");
}

}  // namespace

void calcolaintegrali(const asfhfs& atomoA, const asfhfs& atomoB, uMatrix<double>& ricoprimento) {
  const Atomo_sferico& a = atomoA.hfs;
  const Atomo_sferico& b = atomoB.hfs;
  checkGrids(a, b, kOverlapMessages);
  const int n = a.get_n_grille();
  ricoprimento.resize(a.get_n_stati(), b.get_n_stati());
  std::vector<double> func(static_cast<std::size_t>(n));
  for (int k1 = 0; k1 < a.get_n_stati(); ++k1)
    for (int k2 = 0; k2 < b.get_n_stati(); ++k2) {
      // A ligand shell is settled by its labels alone and its getpsi row is not read. A ligand
      // paired with an ordinary shell gives 0 even when n and l are equal.
      if (a.isLigand(k1) || b.isLigand(k2)) {
        const bool sameShell = a.isLigand(k1) && b.isLigand(k2) && a.getN(k1) == b.getN(k2) && a.getL(k1) == b.getL(k2);
        ricoprimento(k1, k2) = sameShell ? 1.0 : 0.0;
        continue;
      }
      const double* ya = a.getpsi()[k1];
      const double* yb = b.getpsi()[k2];
      for (int p = 0; p < n; ++p) func[p] = ya[p] * yb[p];
      ricoprimento(k1, k2) = integrate(func.data(), a.getx(), n);
    }
}

void calcoladipolo(const asfhfs& atomoA, const asfhfs& atomoB, int na, int la, int nb, int lb,
                   double& dipolo) {
  const Atomo_sferico& a = atomoA.hfs;
  const Atomo_sferico& b = atomoB.hfs;
  checkGrids(a, b, kDipoleMessages);
  const int k1 = atomoA.num_orbitale(na, la);
  const int k2 = atomoB.num_orbitale(nb, lb);
  if (a.isLigand(k1) || b.isLigand(k2)) {
    dipolo = 0.0;
    return;
  }
  const int n = a.get_n_grille();
  const double* x = a.getx();
  const double* ya = a.getpsi()[k1];
  const double* yb = b.getpsi()[k2];
  std::vector<double> func(static_cast<std::size_t>(n));
  for (int p = 0; p < n; ++p) func[p] = ya[p] * yb[p] * x[p];
  dipolo = integrate(func.data(), x, n);
}

double RadialDipoles::operator()(int na, int la, int nb, int lb) {
  // The order matters: the first two numbers select an orbital of A and the last two one of B, so
  // exchanging the pairs makes a different entry.
  const std::array<int, 4> key{na, la, nb, lb};
  auto it = computed.find(key);
  if (it != computed.end()) return it->second;
  double d = 0.0;
  calcoladipolo(A, B, na, la, nb, lb, d);
  // Reached only if calcoladipolo returned, so a call that throws stores nothing and the next one
  // computes again.
  computed.emplace(key, d);
  return d;
}
