/*
 * Wraps two products with A and the shift in one callback for conjugateGradients, which owns the
 * iteration and its stopping test.
 */
#include "krylov/conjugate_gradients.h"

#include <stdexcept>

#include "linalg/realloc_array.h"

ConjugateGradientOutcome solveCGSym2menoImag(MatriceSparsa& A, double* x, const double* r, double s, double tol,
                                             int nit, const double* x0) {
  if (A.rows() != A.cols()) throw std::logic_error("solveCGSym2menoImag: the operator is not square");
  const long n = A.rows();
  const int nt = cgThreads(n, A.threads);
  ReallocArray<double> between;  // A v, on huge pages where the system has them
  between.resize(std::size_t(n));
  double* t = between.data();
  // out = (A*A + s) v; returns v . out.
  const SymmetricMap apply = [&](const double* v, double* out) {
    // The second product reads t, so the order is fixed; calls share this one buffer and must not
    // overlap.
    A.Moltiplica(t, v);
    A.Moltiplica(out, t);
    double vq = 0.0;
#pragma omp parallel for num_threads(nt) if (nt > 1) reduction(+ : vq) schedule(static)
    for (long i = 0; i < n; ++i) {
      out[i] += s * v[i];
      // out[i] already includes the shift here, making vq the full v . (A*A + s) v.
      vq += v[i] * out[i];
    }
    return vq;
  };
  return conjugateGradients(n, A.threads, apply, x, r, tol, nit, x0);
}
