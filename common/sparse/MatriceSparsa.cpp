// Conjugate gradients for any symmetric positive-definite MatriceSparsa.
#include "sparse/MatriceSparsa.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "linalg/vector_operations.h"

// Plain CG on the operator's own product; work vectors of length dim, allocated
// once per call. A zero right-hand side gives x = 0.
void MatriceSparsa::solveCGSym(double* x, const double* r, double tol, int nit, const double* x0) {
  const int n = dim;
  if (x0 != x) std::copy(x0, x0 + n, x);
  const double rnorm = std::sqrt(scalare(r, r, n));
  if (rnorm == 0.0) {
    std::fill(x, x + n, 0.0);
    return;
  }
  std::vector<double> res(n), p(n), q(n);
  Moltiplica(q.data(), x);
  for (int i = 0; i < n; ++i) res[i] = r[i] - q[i];
  p = res;
  double rr = scalare(res.data(), res.data(), n);
  for (int it = 0; it < nit && std::sqrt(rr) > tol * rnorm; ++it) {
    Moltiplica(q.data(), p.data());
    const double alpha = rr / scalare(p.data(), q.data(), n);
    somma(x, p.data(), alpha, n);
    somma(res.data(), q.data(), -alpha, n);
    const double rrNew = scalare(res.data(), res.data(), n);
    const double beta = rrNew / rr;
    rr = rrNew;
    for (int i = 0; i < n; ++i) p[i] = res[i] + beta * p[i];
  }
}

void MatriceSparsa::multiplyBlock(double* const* out, const double* const* in, const double* c_in, int nv,
                                     double* dots) {
  for (int c = 0; c < nv; ++c) {
    Moltiplica(out[c], in[c]);
    double s = 0.0;
    for (int i = 0; i < dim; ++i) {
      out[c][i] *= c_in[c];
      s += in[c][i] * out[c][i];
    }
    if (dots) dots[c] = s;
  }
}
