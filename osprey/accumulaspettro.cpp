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
constexpr int passi = 250;
constexpr int polarizzazioni = 3;
}  // namespace

void accumulaspettro(Sparsa3A (&dipoli)[3], Sparsa3A& Hex, uMatrix<double>& eVal,
                     uMatrix<double>& eVect, double temp, double sommapart, double e1, double e2,
                     int np, const Linear_Interpolation<double, double>& allargamenti, double* duma,
                     std::vector<std::array<double, 3>>& ass) {
  const long dim = Hex.dim;
  Hex.gohersch();
  const double shift = -Hex.goherschMax();
  Sparsa3A shiftata;
  shiftata.inizializza(Hex);
  shiftata.trasforma(1.0, shift);
  LanczosSteps steps;
  steps.setMatrice(&shiftata, passi);
  steps.setNoOldDiags();
  const double* start[polarizzazioni] = {duma, duma + dim, duma + 2 * dim};

  for (int k = 0; k < eVal.rows(); ++k) {
    const double expo = expotermico(eVal, k, temp);
    if (!popolato(expo)) continue;
    const double enebase = eVal(k, 0);
    const double peso = std::exp(expo) / sommapart;
    const double* vk = eVect.address() + static_cast<long>(k) * eVect.rows();
    double forza[polarizzazioni];
    for (int idip = 0; idip < polarizzazioni; ++idip) {
      double* q = duma + idip * dim;
      std::fill(q, q + dim, 0.0);
      dipoli[idip].Moltiplica(q, vk);
      forza[idip] = scalare(q, q, static_cast<int>(dim));
    }
    steps.passeggiaBlocco(passi, polarizzazioni, start);
    for (int idip = 0; idip < polarizzazioni; ++idip) {
      std::cout << " passeggio \n" << " passeggio OK\n";
      const double* alpha = steps.alphaCatena(idip);
      const double* beta = steps.betaCatena(idip);
      for (int ne = 0; ne < np; ++ne) {
        const double ene = energiagriglia(ne, np, e1, e2);
        const double epsilon = allargamenti(ene);
        std::cout << ene << " " << epsilon << "\n";
        ass[ne][idip] += peso * forza[idip] * recscal(alpha, beta, passi, (ene + enebase) + shift, epsilon);
      }
    }
  }
}
