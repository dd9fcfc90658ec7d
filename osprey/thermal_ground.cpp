/*
 * Solves once for the eigenpairs, then derives the partition sum and the populated states from
 * eVal, so diagonalizzaH has to run before both.
 */
#include "osprey/thermal_ground.h"

#include "krylov/Risolutore.h"

namespace osprey {

std::vector<double> ThermalGround::energies() const {
  std::vector<double> e(eVal.rows());
  for (int k = 0; k < eVal.rows(); ++k) e[k] = eVal(k, 0);
  return e;
}

void solveThermalGround(Sparsa3A& Hbase, double DENE, double temp, ThermalGround& g) {
  Risolutore H;
  H.inizializza(Hbase);
  H.diagonalizzaH(DENE, g.eVect, g.eVal);
  g.sommapart = calcolasommapart(g.eVal, temp);
  g.populated = populatedStates(g.eVal, temp);
}

}  // namespace osprey
