// Sparsa3A: a real sparse matrix M, rows x cols, acting as the operator
// a * M + b * I (scale a, shift b; a = 1, b = 0 unless trasforma changes them).
//
// Computes: products with one or several vectors by compressed rows, the
//   transpose, Gershgorin bounds of the spectrum, and the matrix read from or
//   written to Matrix Market files (through io/matrix_market.h).
// Requires: indices 0-based and below 2^31; entries added at the same (row, col)
//   add up. The compressed rows are built at the first product or query after
//   entries were added (aggiungiElemento, sommaFast, inizializza(path)).
// Returns: a copy (inizializza(other), copiasu) shares the stored coefficients,
//   which are never changed in place while shared, and carries its own scale and
//   shift: it costs O(1) memory and acts as a * M + b * I without touching M.
// Throws: InputError naming the file (and line) for a file that is missing,
//   malformed or cannot be written, and naming the file, its size and the
//   estimate for one whose rows and entries would need more memory than the
//   process may use (io/resource_limits.h); std::invalid_argument or std::out_of_range
//   for a bad shape, index or block size; std::logic_error for dot products of a
//   rectangular matrix; std::bad_alloc.
// Cost: memory 8 bytes per row plus 12 per stored coefficient; a product
//   O(nnz + rows) on `threads` threads (one thread below 10^5 coefficients and
//   rows); loading a file O(file size) with a peak of the final matrix plus 8
//   bytes per row; writing one O(nnz + rows + cols) with a transposed copy, 8
//   bytes per column plus 12 per coefficient.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sparse/MatriceSparsa.h"

class WholeFile;
struct SparseStorage;  // sparse/sparse_storage.h
class MatrixMarketReader;

class Sparsa3A : public MatriceSparsa {
public:
  Sparsa3A();
  ~Sparsa3A() override;
  Sparsa3A(const Sparsa3A&) = delete;
  Sparsa3A& operator=(const Sparsa3A&) = delete;

  // Replaces the content by factor * (matrix of the Matrix Market file `path`).
  // On InputError the matrix is left empty.
  void inizializza(const std::string& path, double factor);

  // Makes this an independent operator equal to `other` (scale and shift
  // included), sharing its coefficients. O(1).
  void inizializza(const Sparsa3A& other);

  // this += w * (matrix of file `path`); the shape grows to cover the file's.
  // The file's entries are merged into the compressed rows in place. On
  // InputError the matrix is left empty.
  void sommaFast(const std::string& path, double w);

  // this += w * (a * M + b * I of `other`), each entry formed as scrivi writes it
  // and then multiplied by w, so that the result equals, bit for bit, sommaFast
  // of the file other.scrivi would write; the shape grows to cover other's. Lets
  // a Hamiltonian be composed from ingredients held in memory. `other` must not
  // be this matrix (std::invalid_argument). O(nnz + other's nnz + rows).
  void sommaFast(const Sparsa3A& other, double w);

  // Replaces the content by the compressed rows given: `rows` x `cols`, row i's
  // entries at ptr[i] .. ptr[i + 1] of col and val, columns strictly ascending and
  // below cols; scale 1, shift 0. Lets a builder that makes its rows in order skip
  // the sorting of single entries. std::invalid_argument when the rows are not so
  // (the matrix is then left as it was). O(nnz + rows), one copy of the arrays.
  void setRows(long rows, long cols, const std::vector<long>& ptr, const std::vector<int>& col,
               const std::vector<double>& val);

  // Removes every element; the shape becomes 0 x 0, scale 1, shift 0.
  void pulisci();

  // Adds `value` at (row, col); the shape grows to include the position.
  void aggiungiElemento(double value, int row, int col);

  // Sets the full shape, at least as large as the present one, so that trailing
  // empty rows or columns are kept in files and products.
  void setShape(long rows, long cols);

  // Writes a * M + b * I as a Matrix Market file, entries by column then row,
  // each value in the shortest digits that read back to the same double; "real
  // symmetric" (the lower triangle) when M is square and equal to its transpose
  // bit for bit, else "real general". The file appears whole or not at all
  // (io/whole_file.h). InputError also for a value that is not finite.
  void scrivi(const std::string& path) const;

  // The same into a writer the caller confirms, so that several files can be
  // written first and put in place together.
  void scrivi(WholeFile& f) const;

  // out[rows] = (a * M + b * I) in[cols].
  void Moltiplica(double* out, const double* in) override;

  // out[c] = c_in[c] * (a * M + b * I) in[c], and dots[c] = in[c] . out[c] when
  // dots is not null (square matrices only), for nv <= 8 vectors in one pass over
  // the coefficients (sparse/row_product.h); for two or more vectors a scratch
  // copy of them, interleaved, is kept (at most 8 cols doubles).
  void multiplyBlock(double* const* out, const double* const* in, const double* c_in, int nv,
                     double* dots) override;

  // The matrix becomes its transpose (rows and columns exchange; dim unchanged).
  // O(nnz + rows + cols), a new private copy of the coefficients.
  void transpose();

  // Gershgorin bounds of a * M + b * I: gohersch() computes them, goherschMax()
  // and goherschMin() return them (computing them first if needed): every
  // eigenvalue of a symmetric matrix lies between. O(nnz) once; kept until the
  // matrix, its scale or its shift change.
  void gohersch();
  double goherschMax() const;
  double goherschMin() const;

  // The operator becomes a * itself + b * identity. O(1): applied in the product.
  void trasforma(double a, double b) override;

  // dest = new Sparsa3A sharing this matrix's coefficients. O(1).
  void copiasu(MatriceSparsa*& dest) override;

  long rows() const override;
  long cols() const override;
  long nnz() const;  // stored coefficients, duplicates summed
  double scale() const { return a_; }
  double shift() const { return b_; }

  // Element (i, j) of a * M + b * I; O(log row length). For tests and small checks.
  double element(long i, long j) const;

  // Read-only views of the compressed rows of M (without scale and shift), built
  // on demand: rows + 1 row starts, then column indices and values.
  const long* rowPtr() const;
  const int* colIdx() const;
  const double* values() const;

private:
  void build() const;        // makes the compressed rows current
  void detach();             // makes the storage private before a change
  void updateDim();
  void foldTransform();      // folds scale and shift into the coefficients (before a change)
  void addFile(MatrixMarketReader& reader, double w);  // merges w * file
  void computeGershgorin() const;

  std::shared_ptr<SparseStorage> st_;
  double a_ = 1.0;
  double b_ = 0.0;
  mutable double gmax_ = 0.0;
  mutable double gmin_ = 0.0;
  mutable bool gValid_ = false;      // gmax_, gmin_ belong to the current a * M + b * I
  std::vector<double> interleaved_;  // scratch of the block product: its vectors interleaved
};
