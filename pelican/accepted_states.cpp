#include "pelican/accepted_states.h"

#include <cmath>

#include "spectral/thermal.h"

std::vector<StatoAccettato> pesiaccettati(uMatrix<double>& eVal, double temp) {
  std::vector<StatoAccettato> stati;
  double somma = 0.0;
  for (int k = 0; k < eVal.rows(); ++k) {
    const double expo = expotermico(eVal, k, temp);
    if (expo < -12) continue;
    stati.push_back({k, std::exp(expo)});
    somma += std::exp(expo);
  }
  for (StatoAccettato& s : stati) s.peso /= somma;
  return stati;
}
