#include "osprey/absorption.h"

#include <cmath>

#include "krylov/Risolutore.h"
#include "linalg/uMatrix.h"
#include "osprey/accumulaspettro.h"
#include "spectral/thermal.h"

namespace osprey {

AbsorptionResult absorptionSpectrum(Sparsa3A (&dipoles)[3], Sparsa3A& Hbase, Sparsa3A& Hex, double DENE,
                                    double temp, double e1, double e2, int np,
                                    const Linear_Interpolation<double, double>& broadening, std::ostream& out,
                                    std::ostream& err) {
  AbsorptionResult result;
  uMatrix<double> eVect, eVal;
  Risolutore H;
  H.inizializza(Hbase);
  H.diagonalizzaH(DENE, eVect, eVal);
  const double sommapart = calcolasommapart(eVal, temp);
  for (int k = 0; k < eVal.rows(); ++k) {
    result.groundEnergies.push_back(eVal(k, 0));
    const double expo = expotermico(eVal, k, temp);
    if (popolato(expo)) result.populated.push_back({k, eVal(k, 0), std::exp(expo) / sommapart});
  }

  std::vector<double> dipoleImages(3 * static_cast<std::size_t>(Hex.dim));
  result.spectrum.assign(np, {0.0, 0.0, 0.0});
  stampapopolati(eVal, temp, sommapart, out);
  accumulaspettro(dipoles, Hex, eVal, eVect, temp, sommapart, e1, e2, np, broadening, dipoleImages.data(),
                  result.spectrum, out, err);
  return result;
}

}  // namespace osprey
