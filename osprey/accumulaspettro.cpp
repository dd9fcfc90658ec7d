#include "osprey/accumulaspettro.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "spectral/energiagriglia.h"
#include "krylov/LanczosSteps.h"
#include "krylov/recscal.h"
#include "spectral/thermal.h"
#include "linalg/vector_operations.h"

namespace {
constexpr int kChainSteps = 250;
constexpr int kPolarisations = 3;
}  // namespace

void accumulaspettro(Sparsa3A (&dipoles)[3], Sparsa3A& Hex, uMatrix<double>& eVal,
                     uMatrix<double>& eVect, double temp, double sommapart, double e1, double e2,
                     int np, const Linear_Interpolation<double, double>& broadening, double* dipoleImages,
                     std::vector<std::array<double, 3>>& spectrum) {
  const long dim = Hex.dim;
  Hex.gohersch();
  const double shift = -Hex.goherschMax();
  Sparsa3A shiftata;
  shiftata.inizializza(Hex);
  shiftata.trasforma(1.0, shift);
  LanczosSteps steps;
  steps.setMatrice(&shiftata, kChainSteps);
  steps.setNoOldDiags();
  const double* start[kPolarisations] = {dipoleImages, dipoleImages + dim, dipoleImages + 2 * dim};

  for (int k = 0; k < eVal.rows(); ++k) {
    const double expo = expotermico(eVal, k, temp);
    if (!popolato(expo)) continue;
    const double enebase = eVal(k, 0);
    const double weight = std::exp(expo) / sommapart;
    const double* vk = eVect.address() + static_cast<long>(k) * eVect.rows();
    double strength[kPolarisations];
    for (int idip = 0; idip < kPolarisations; ++idip) {
      double* q = dipoleImages + idip * dim;
      std::fill(q, q + dim, 0.0);
      dipoles[idip].Moltiplica(q, vk);
      strength[idip] = scalare(q, q, static_cast<int>(dim));
    }
    steps.walkBlock(kChainSteps, kPolarisations, start);
    for (int idip = 0; idip < kPolarisations; ++idip) {
      std::cout << " passeggio \n" << " passeggio OK\n";
      const double* alpha = steps.chainAlpha(idip);
      const double* beta = steps.chainBeta(idip);
      for (int ne = 0; ne < np; ++ne) {
        const double ene = energiagriglia(ne, np, e1, e2);
        const double epsilon = broadening(ene);
        std::cout << ene << " " << epsilon << "\n";
        spectrum[ne][idip] += weight * strength[idip] * recscal(alpha, beta, kChainSteps, (ene + enebase) + shift, epsilon);
      }
    }
  }
}
