#include "atomic/Atomo_sferico.h"

#include <utility>

const Wignercoef Atomo_sferico::trej(4);

void Atomo_sferico::imposta(std::vector<double> griglia, std::vector<StatoRadiale> nuovi) {
  x = std::move(griglia);
  stati = std::move(nuovi);
  psi.clear();
  for (const StatoRadiale& s : stati) psi.push_back(s.p.data());
}
