// Lookup of one orbital of a central-field solution.
#include "heron/radial/radial_orbital.h"

#include <stdexcept>

const RadialOrbital& CentralFieldSolution::orbital(int n, int l) const {
  for (const RadialOrbital& o : orbitals)
    if (o.n == n && o.l == l) return o;
  throw std::out_of_range("the central-field solution has no orbital n=" + std::to_string(n) +
                          " l=" + std::to_string(l));
}
