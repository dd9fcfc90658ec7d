// MatriceSparsa: the abstract linear operator that the Krylov services work on.
//
// `dim` is the dimension callers use to size work vectors (for a rectangular
// operator the larger of its two sizes). `threads` is the number of OpenMP threads
// the products may use.
#pragma once

class MatriceSparsa {
public:
  int dim = 0;
  int threads = 1;

  virtual void preparathreads(int n) { threads = n > 0 ? n : 1; }
  virtual ~MatriceSparsa() = default;

  // out = operator * in. `in` is read by column index, `out` written by row index;
  // out is overwritten (callers that clear it first see the same result).
  virtual void Moltiplica(double* out, const double* in) = 0;

  // out[c] = c_in[c] * operator * in[c] for c < nv: the products of several
  // vectors, each scaled by its factor c_in[c]. When `dots` is not null (square
  // operators only) it receives dots[c] = in[c] . out[c]. This version makes nv
  // separate products and expects a square operator (rows = cols = dim); a
  // stored matrix overrides it with one pass over its coefficients for all nv
  // vectors and any shape.
  virtual void multiplyBlock(double* const* out, const double* const* in, const double* c_in, int nv,
                                double* dots);

  // Conjugate gradients on operator * x = r for a symmetric positive-definite
  // operator, starting from x0 (may alias x), until |residual| <= tol |r| or nit
  // iterations. Cost per iteration: one product and O(dim).
  virtual void solveCGSym(double* x, const double* r, double tol, int nit, const double* x0);

  // The operator becomes a * itself + b * identity.
  virtual void trasforma(double a, double b) = 0;

  // dest receives a new operator equal to this one; the caller deletes it.
  virtual void copiasu(MatriceSparsa*& dest) = 0;
};
