/*
 * Builds the spectrum as a sum over populated initial states. For each state it applies the three
 * dipole matrices to the eigenvector, walks the three chains together from the resulting vectors,
 * then reads each chain over the energy grid and adds its weighted values to the spectrum. The
 * start vectors live in the caller's dipoleImages and are overwritten for each state.
 */
#include "osprey/accumulaspettro.h"

#include <algorithm>
#include <cmath>

#include "driver/progress_meter.h"
#include "linalg/vector_operations.h"
#include "spectral/chain_spectrum.h"
#include "spectral/energiagriglia.h"
#include "spectral/thermal.h"

namespace osprey {

namespace {
constexpr int kPolarisations = 3;
}  // namespace

void accumulaspettro(Sparsa3A (&dipoles)[3], Sparsa3A& Hex, const uMatrix<double>& eVal,
                     const uMatrix<double>& eVect, double temp, double sommapart, double e1, double e2,
                     int np, const Linear_Interpolation<double, double>& broadening, double* dipoleImages,
                     std::vector<std::array<double, 3>>& spectrum, std::ostream& out, std::ostream& err) {
  const long dim = Hex.dim;
  ChainSpectrum chains(Hex);
  const EnergyGrid grid{np, e1, e2};
  // These pointers stay fixed while the loop refills what they point to; all three images must be
  // ready before chains.walk.
  const double* start[kPolarisations] = {dipoleImages, dipoleImages + dim, dipoleImages + 2 * dim};

  long populated = 0, done = 0;
  // Counted ahead with the same test as the main loop, so that the meter's total matches the
  // number of advance calls.
  for (int k = 0; k < eVal.rows(); ++k) populated += popolato(expotermico(eVal, k, temp));
  ProgressMeter progress("osprey", "initial states", populated, err);
  for (int k = 0; k < eVal.rows(); ++k) {
    const double expo = expotermico(eVal, k, temp);
    if (!popolato(expo)) continue;
    const double enebase = eVal(k, 0);
    const double weight = std::exp(expo) / sommapart;
    // Eigenvectors lie one after another, eVect.rows() values each: with 10 rows, state 2 starts
    // at offset 20.
    const double* vk = eVect.address() + static_cast<long>(k) * eVect.rows();
    double strength[kPolarisations];
    for (int idip = 0; idip < kPolarisations; ++idip) {
      double* q = dipoleImages + idip * dim;
      // Clears the image left by the previous state.
      std::fill(q, q + dim, 0.0);
      dipoles[idip].Moltiplica(q, vk);
      // The squared norm of the start vector, kept to scale the chain's values below.
      strength[idip] = scalare(q, q, static_cast<int>(dim));
    }
    chains.walk(kPolarisations, start);
    for (int idip = 0; idip < kPolarisations; ++idip) {
      out << " passeggio \n" << " passeggio OK\n";
      // The chain is probed at the grid energy above the initial state's energy.
      chains.overGrid(
          idip, grid, broadening, [&](double ene) { return ChainPoint{ene + enebase, ene}; },
          [&](int ne, double ene, double epsilon, double value) {
            out << ene << " " << epsilon << "\n";
            spectrum[ne][idip] += weight * strength[idip] * value;
          });
    }
    progress.advance(++done);
  }
}

}  // namespace osprey
