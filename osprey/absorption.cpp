/*
 * Joins the ground solve to the accumulation of the spectrum: solveThermalGround fills one
 * ThermalGround, and its eigenvalues and sommapart then serve both the printout and
 * accumulaspettro, which also takes the eigenvectors.
 */
#include "osprey/absorption.h"

#include "osprey/accumulaspettro.h"

namespace osprey {

AbsorptionResult absorptionSpectrum(Sparsa3A (&dipoles)[3], Sparsa3A& Hbase, Sparsa3A& Hex, double DENE,
                                    double temp, double e1, double e2, int np,
                                    const Linear_Interpolation<double, double>& broadening, std::ostream& out,
                                    std::ostream& err) {
  ThermalGround ground;
  solveThermalGround(Hbase, DENE, temp, ground);
  AbsorptionResult result{ground.energies(), ground.populated, {}};
  std::vector<double> dipoleImages(3 * static_cast<std::size_t>(Hex.dim));
  // accumulaspettro adds into these rows, so all np of them must exist and start at zero.
  result.spectrum.assign(np, {0.0, 0.0, 0.0});
  stampapopolati(ground.eVal, temp, ground.sommapart, out);
  accumulaspettro(dipoles, Hex, ground.eVal, ground.eVect, temp, ground.sommapart, e1, e2, np, broadening,
                  dipoleImages.data(), result.spectrum, out, err);
  return result;
}

}  // namespace osprey
