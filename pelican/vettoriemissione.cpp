#include "pelican/vettoriemissione.h"

#include <algorithm>
#include <cmath>

#include "linalg/vector_operations.h"

namespace {

// out = B in, with out cleared first.
void applica(Sparsa3A& B, const std::vector<double>& in, std::vector<double>& out) {
  std::fill(out.begin(), out.end(), 0.0);
  B.Moltiplica(out.data(), in.data());
}

// out = (B2 + B0) in / sqrt(2).
void combinazionePiano(Sparsa3A* dipolib, const std::vector<double>& in, std::vector<double>& out,
                       std::vector<double>& appoggio) {
  const int n = static_cast<int>(out.size());
  applica(dipolib[2], in, out);
  applica(dipolib[0], in, appoggio);
  somma(out.data(), appoggio.data(), 1.0, n);
  normalizza(out.data(), std::sqrt(2.0), n);
}

}  // namespace

void vettoriemissione(Sparsa3A* dipolib, const VettoriIntermedi& v, VettoriEmissione& partenze,
                      std::vector<double>& appoggio) {
  combinazionePiano(dipolib, v.dumar, partenze.dumbr[0], appoggio);
  combinazionePiano(dipolib, v.dumai, partenze.dumbi[0], appoggio);
  applica(dipolib[1], v.dumar, partenze.dumbr[1]);
  applica(dipolib[1], v.dumai, partenze.dumbi[1]);
}
