// The defaults of the operator interface.
#include "sparse/MatriceSparsa.h"

#include <stdexcept>

#include "linalg/conjugate_gradient_kernel.h"

// Hands the kernel a callback that applies Moltiplica and returns v . out from the same call, so
// an implementation gets this solver from its product alone.
void MatriceSparsa::solveCGSym(double* x, const double* r, double tol, int nit, const double* x0) {
  if (rows() != cols()) throw std::logic_error("MatriceSparsa::solveCGSym: the operator is not square");
  const long n = rows();
  const int nt = cgThreads(n, threads);
  // out = A v, returns v . out.
  const SymmetricMap apply = [&](const double* v, double* out) {
    Moltiplica(out, v);
    double vq = 0.0;
#pragma omp parallel for num_threads(nt) if (nt > 1) reduction(+ : vq) schedule(static)
    // The reduction gives each thread a private vq, summed at the end of the loop.
    for (long i = 0; i < n; ++i) vq += v[i] * out[i];
    return vq;
  };
  conjugateGradients(n, threads, apply, x, r, tol, nit, x0);
}

void MatriceSparsa::trasforma(double, double) {
  throw std::logic_error("MatriceSparsa::trasforma: this operator cannot be scaled or shifted");
}

void MatriceSparsa::copiasu(MatriceSparsa*&) {
  throw std::logic_error("MatriceSparsa::copiasu: this operator cannot be copied");
}

// The dot product uses the output after scaling: with c_in 2, in (1, 3) and product (4, 5), out
// becomes (8, 10) and dots 38. out[c] must not overlap in[c], which is still read after the
// product is written.
void MatriceSparsa::multiplyBlock(double* const* out, const double* const* in, const double* c_in, int nv,
                                  double* dots) {
  const long n = rows();
  for (int c = 0; c < nv; ++c) {
    Moltiplica(out[c], in[c]);
    double s = 0.0;
    for (long i = 0; i < n; ++i) {
      out[c][i] *= c_in[c];
      s += in[c][i] * out[c][i];
    }
    if (dots) dots[c] = s;
  }
}
