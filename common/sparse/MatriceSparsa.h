// MatriceSparsa: the abstract linear operator A that the Krylov services work on.
//
// Computes: out = A in (Moltiplica), the products of several vectors at once
//   (multiplyBlock), and, through the operator's own conjugate gradients,
//   x = A^-1 r for a symmetric positive-definite A (solveCGSym).
// Requires: an implementation provides Moltiplica and sets `dim`; every other
//   operation has a default. `dim` is what callers size work vectors with (for a
//   rectangular operator the larger of rows() and cols()); rows() and cols()
//   default to dim. `threads` is the number of OpenMP threads the operator's
//   products and solves may use.
// Returns: results in the caller's arrays; out is overwritten, never added to
//   (callers that clear it first see the same result).
// Throws: the defaults of trasforma and copiasu throw std::logic_error (an
//   operator that cannot be scaled or copied keeps them); solveCGSym throws
//   std::logic_error for a non-square operator.
// Cost: that of the implementation's product; the defaults add O(dim) per vector.
#pragma once

class MatriceSparsa {
public:
  int dim = 0;
  int threads = 1;

  virtual void preparathreads(int n) { threads = n > 0 ? n : 1; }
  virtual ~MatriceSparsa() = default;

  // out[rows()] = A in[cols()]: `in` is read by column index, `out` written by
  // row index.
  virtual void Moltiplica(double* out, const double* in) = 0;

  // Conjugate gradients on A x = r for a symmetric positive-definite A, from x0
  // (may alias x), until |r - A x| <= tol |r| or nit iterations, with the kernel
  // of linalg/conjugate_gradient_kernel.h. Cost per iteration one product and
  // O(dim); memory 3 dim doubles.
  virtual void solveCGSym(double* x, const double* r, double tol, int nit, const double* x0);

  // The operator becomes a * itself + b * identity.
  virtual void trasforma(double a, double b);

  // dest receives a new operator equal to this one; the caller deletes it.
  virtual void copiasu(MatriceSparsa*& dest);

  virtual long rows() const { return dim; }
  virtual long cols() const { return dim; }

  // out[c] = c_in[c] * A in[c] for c < nv: the products of several vectors, each
  // scaled by its factor. When `dots` is not null (square operators only) it
  // receives dots[c] = in[c] . out[c]. This default makes nv separate products;
  // a stored matrix overrides it with one pass over its coefficients for all nv
  // vectors.
  virtual void multiplyBlock(double* const* out, const double* const* in, const double* c_in, int nv,
                             double* dots);
};
