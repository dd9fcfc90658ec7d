#include "marlin/linear_polarisations.h"

#include <cmath>

namespace marlin {

namespace {

// out += w * (a M + b I) for the stored matrix M of `in` (its scale a, shift b).
void addScaled(Sparsa3A& out, const Sparsa3A& in, double w) {
  const long* ptr = in.rowPtr();
  const int* col = in.colIdx();
  const double* val = in.values();
  const double a = in.scale(), b = in.shift();
  for (long i = 0; i < in.rows(); ++i) {
    for (long k = ptr[i]; k < ptr[i + 1]; ++k) out.aggiungiElemento(w * a * val[k], static_cast<int>(i), col[k]);
    if (b != 0.0) out.aggiungiElemento(w * b, static_cast<int>(i), static_cast<int>(i));
  }
}

}  // namespace

void linearPolarisations(const Sparsa3A& plus, const Sparsa3A& minus, Sparsa3A& X, Sparsa3A& Y) {
  const double h = 1.0 / std::sqrt(2.0);
  X.pulisci();
  Y.pulisci();
  addScaled(X, minus, h);
  addScaled(X, plus, -h);
  addScaled(Y, plus, h);
  addScaled(Y, minus, h);
  X.setShape(plus.rows(), plus.cols());
  Y.setShape(plus.rows(), plus.cols());
}

}  // namespace marlin
