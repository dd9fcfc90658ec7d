// Sparsa3A: a real sparse matrix, rows x cols, read from and written to Matrix
// Market files, applied to vectors by a compressed-row product.
//
// The stored coefficients are immutable once built and shared between copies
// (inizializza(other), copiasu): a copy costs O(1) memory. A copy carries its own
// scale a and shift b, so it acts as a * M + b * I without touching M's arrays.
//
// Building: aggiungiElemento / sommaFast / inizializza(path) collect entries;
// the compressed-row form is built once, at the first product or query, and
// rebuilt only if entries are added afterwards. Repeated (row, col) entries add.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sparse/MatriceSparsa.h"

class WholeFile;
struct SparseStorage;  // compressed rows plus pending entries, see Sparsa3A.cpp
class MatrixMarketReader;

class Sparsa3A : public MatriceSparsa {
public:
  Sparsa3A();
  ~Sparsa3A() override;
  Sparsa3A(const Sparsa3A&) = delete;
  Sparsa3A& operator=(const Sparsa3A&) = delete;

  // Replaces the content by factor * (matrix of the Matrix Market file `path`).
  // Throws InputError naming the file (and line) when it is missing or malformed;
  // the matrix is then left empty. Peak memory: the final matrix plus 8 bytes per row.
  void inizializza(const std::string& path, double factor);

  // Makes this an independent operator equal to `other` (scale and shift included).
  // The coefficient arrays are shared, not copied: O(1).
  void inizializza(const Sparsa3A& other);

  // this += w * (matrix of file `path`). The shape grows to cover the file's shape.
  // Throws InputError as inizializza does (the matrix is then left empty). The
  // file's entries are merged into the compressed rows in place.
  void sommaFast(const std::string& path, double w);

  // Removes every element; the shape becomes 0 x 0, scale 1, shift 0.
  void pulisci();

  // Adds `value` at (row, col), 0-based; the shape grows to include the position.
  void aggiungiElemento(double value, int row, int col);

  // Sets the full shape (at least as large as every stored position), so that
  // trailing empty rows or columns are kept in files and products.
  void setShape(long rows, long cols);

  // Writes the matrix a*M + b*I as "real general" Matrix Market, entries ordered by
  // column then row, 17 significant digits. The file appears whole or not at all
  // (io/whole_file.h). Throws InputError naming the file if it cannot be created or
  // written, or if a value is not finite.
  void scrivi(const std::string& path) const;

  // The same into a writer the caller confirms: several files can then be
  // written first and put in place together.
  void scrivi(WholeFile& f) const;

  // out[rows] = (a * M + b * I) in[cols]. OpenMP over rows. Cost O(nnz + rows).
  void Moltiplica(double* out, const double* in) override;

  // The products of nv vectors in one pass over the coefficients (each row's
  // indices and values are read once for all vectors): out[c] = c_in[c] *
  // (a * M + b * I) in[c], and dots[c] = in[c] . out[c] when dots is not null
  // (square matrices only). Cost O(nnz nv) flops, but the matrix moves through
  // memory once for all of them; nv <= 8. For two or more vectors the operator
  // keeps a scratch copy of them, interleaved (at most 8 cols doubles).
  void multiplyBlock(double* const* out, const double* const* in, const double* c_in, int nv,
                        double* dots) override;

  // The matrix becomes its transpose (rows and columns exchange; dim unchanged).
  void transpose();

  // Gershgorin bounds of a * M + b * I: gohersch() computes them, goherschMax()
  // returns the upper bound (>= every eigenvalue of the symmetric matrix). O(nnz)
  // once; the bounds are kept until the matrix, its scale or its shift change.
  void gohersch();
  double goherschMax() const;
  double goherschMin() const;

  // The operator becomes a * itself + b * identity. O(1): applied in the product.
  void trasforma(double a, double b) override;

  // dest = new Sparsa3A sharing this matrix's coefficients. O(1).
  void copiasu(MatriceSparsa*& dest) override;

  // Conjugate gradients on (A*A + s*I) x = r, A this (symmetric) operator, applying
  // A twice per iteration (A*A is never formed). Starts from x0 (may alias x), stops
  // when |r - (A*A + s)x| <= tol |r| or after nit iterations. Returns the number of
  // iterations made; when `residual` is not null it receives the relative residual
  // |r - (A*A + s)x| / |r| of the recurrence at the end, so that a caller can tell
  // a solve that stopped at nit from one that converged. It also stops when the
  // search direction vanishes to working precision (a tol below what rounding
  // allows), rather than divide by zero. Memory O(rows); cost per iteration two
  // products and three fused passes over the vectors, on all threads.
  int solveCGSym2menoImag(double* x, const double* r, double s, double tol, int nit, const double* x0,
                          double* residual = nullptr);

  long rows() const;
  long cols() const;
  long nnz() const;          // stored coefficients (after summing duplicates)
  double scale() const { return a_; }
  double shift() const { return b_; }

  // Dense element (i, j) of a*M + b*I; O(log row length). For tests and small checks.
  double element(long i, long j) const;

  // Read-only access to the compressed rows (built on demand): row pointers
  // (rows+1), column indices and values of M (without scale and shift).
  const long* rowPtr() const;
  const int* colIdx() const;
  const double* values() const;

private:
  void build() const;        // makes the compressed rows current
  void detach();             // makes the storage private before a change
  void updateDim();
  void foldTransform();          // folds scale and shift into the coefficients (before a change)
  void addFile(MatrixMarketReader& reader, double w);  // merges w * file
  void computeGershgorin() const;

  std::shared_ptr<SparseStorage> st_;
  double a_ = 1.0;
  double b_ = 0.0;
  mutable double gmax_ = 0.0;
  mutable double gmin_ = 0.0;
  mutable bool gValid_ = false;  // gmax_, gmin_ belong to the current a * M + b * I
  std::vector<double> interleaved_;  // scratch of the block product: its vectors interleaved
};
