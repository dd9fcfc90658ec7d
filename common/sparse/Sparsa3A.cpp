// Sparsa3A: storage shared between copies, the merge of new entries (files and
// single elements) into compressed rows, the block product, transpose and
// Gershgorin bounds.
//
// Memory plan. The coefficients live in compressed rows only (SparseStorage).
// New entries are merged into them in place (sparse/merge_entries.h). A file is
// read twice, indices only to size the gaps and then in full, so the peak
// memory of loading is the final matrix plus one counter per row.
#include "sparse/Sparsa3A.h"

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

#include "io/matrix_market.h"
#include "io/resource_limits.h"
#include "sparse/merge_entries.h"
#include "sparse/row_product.h"
#include "sparse/sparse_storage.h"

namespace {

// a * v + b as the written files have always held it: one fused multiply-add where
// the processor has one (the compiler contracts the expression there), a product
// and a sum elsewhere; scrivi and sommaFast of a matrix share it, so that a
// matrix added in memory equals, bit for bit, the file it writes.
inline double scaledShifted(double a, double v, double b) {
#ifdef __FP_FAST_FMA
  return std::fma(a, v, b);
#else
  return a * v + b;
#endif
}

}  // namespace

Sparsa3A::Sparsa3A() : st_(std::make_shared<SparseStorage>()) { threads = omp_get_max_threads(); }

Sparsa3A::~Sparsa3A() = default;

void Sparsa3A::updateDim() { dim = int(std::max(st_->rows, st_->cols)); }

void Sparsa3A::detach() {
  if (st_.use_count() > 1) st_ = std::make_shared<SparseStorage>(*st_);
  gValid_ = false;
}

void Sparsa3A::build() const {
  SparseStorage& s = *st_;
  if (s.isCurrent()) return;
  mergeEntries(
      s, long(s.prow.size()), [&](long* add) { for (int r : s.prow) ++add[r]; },
      [&](GapFiller& fill) {
        for (std::size_t k = 0; k < s.prow.size(); ++k) fill.put(s.prow[k], s.pcol[k], s.pval[k]);
      });
  std::vector<int>().swap(s.prow);
  std::vector<int>().swap(s.pcol);
  std::vector<double>().swap(s.pval);
}

void Sparsa3A::foldTransform() {
  if (a_ == 1.0 && b_ == 0.0) return;
  detach();
  build();
  SparseStorage& s = *st_;
  for (long k = 0; k < s.nnz(); ++k) s.val[k] *= a_;
  if (b_ != 0.0) {
    for (long i = 0; i < std::min(s.rows, s.cols); ++i) {
      s.prow.push_back(int(i));
      s.pcol.push_back(int(i));
      s.pval.push_back(b_);
    }
  }
  a_ = 1.0;
  b_ = 0.0;
  build();
}

void Sparsa3A::addFile(MatrixMarketReader& reader, double w) {
  SparseStorage& s = *st_;
  // The rows cost memory whether or not they hold entries (a row start, and a
  // count while merging); the entries as many as the file can really hold.
  const long newEntries = reader.entryBound() * (reader.symmetric() ? 2 : 1);
  const MatrixShape& shape = reader.shape();
  try {
    requireMemory(16.0 * double(std::max(s.rows, shape.rows) + 1) + 12.0 * double(s.nnz() + newEntries),
                  "matrix file \"" + reader.path() + "\" of size " + std::to_string(shape.rows) + " x " +
                      std::to_string(shape.cols));
    s.rows = std::max(s.rows, shape.rows);
    s.cols = std::max(s.cols, shape.cols);
    mergeEntries(
        s, newEntries,
        [&](long* add) {
          reader.forEachBatch(false, [&](const EntryBatch& b) {
            for (std::size_t k = 0; k < b.n; ++k) ++add[b.row[k]];
          });
        },
        [&](GapFiller& fill) {
          reader.forEachBatch(true, [&](const EntryBatch& b) {
            for (std::size_t k = 0; k < b.n; ++k) fill.put(b.row[k], b.col[k], w * b.val[k]);
          });
        });
  } catch (...) {
    pulisci();  // a half-merged matrix is never left behind
    throw;
  }
  updateDim();
}

void Sparsa3A::inizializza(const std::string& path, double factor) {
  pulisci();
  MatrixMarketReader reader(path);
  addFile(reader, factor);
}

void Sparsa3A::inizializza(const Sparsa3A& other) {
  if (&other == this) return;
  other.build();
  st_ = other.st_;
  a_ = other.a_;
  b_ = other.b_;
  gmax_ = other.gmax_;
  gmin_ = other.gmin_;
  gValid_ = other.gValid_;
  updateDim();
}

void Sparsa3A::sommaFast(const std::string& path, double w) {
  std::unique_ptr<MatrixMarketReader> reader;
  try {
    reader = std::make_unique<MatrixMarketReader>(path);
  } catch (...) {
    pulisci();
    throw;
  }
  foldTransform();
  detach();
  build();
  addFile(*reader, w);
}

void Sparsa3A::sommaFast(const Sparsa3A& other, double w) {
  if (&other == this) throw std::invalid_argument("Sparsa3A::sommaFast: a matrix cannot be added to itself");
  other.build();
  const std::shared_ptr<SparseStorage> keep = other.st_;  // stays whole if this detaches from it
  const SparseStorage& o = *keep;
  const double a = other.a_, sh = other.b_;
  // The shift goes on the diagonal, as in the written file: added to a stored
  // diagonal entry, or as an entry of its own.
  const long diag = sh != 0.0 ? std::min(o.rows, o.cols) : 0;
  auto storedDiagonal = [&](long i) { return std::binary_search(o.col.data() + o.ptr[i], o.col.data() + o.ptr[i + 1], int(i)); };
  foldTransform();
  detach();
  build();
  SparseStorage& s = *st_;
  s.rows = std::max(s.rows, o.rows);
  s.cols = std::max(s.cols, o.cols);
  mergeEntries(
      s, o.nnz() + diag,
      [&](long* add) {
        for (long i = 0; i < o.rows; ++i) add[i] += o.ptr[i + 1] - o.ptr[i] + (i < diag && !storedDiagonal(i));
      },
      [&](GapFiller& fill) {
        for (long i = 0; i < o.rows; ++i) {
          for (long k = o.ptr[i]; k < o.ptr[i + 1]; ++k) {
            const double value = i < diag && o.col[k] == i ? scaledShifted(a, o.val[k], sh) : a * o.val[k];
            fill.put(int(i), o.col[k], w * value);
          }
          if (i < diag && !storedDiagonal(i)) fill.put(int(i), int(i), w * sh);
        }
      });
  updateDim();
}

void Sparsa3A::setRows(long rows, long cols, const std::vector<long>& ptr, const std::vector<int>& col,
                       const std::vector<double>& val) {
  const auto refuse = [](const char* what) { throw std::invalid_argument(std::string("Sparsa3A::setRows: ") + what); };
  if (rows < 0 || cols < 0 || rows > 2147483647L || cols > 2147483647L) refuse("bad shape");
  if (ptr.size() != std::size_t(rows) + 1 || ptr[0] != 0) refuse("row starts do not match the rows");
  if (col.size() != std::size_t(ptr[rows]) || val.size() != col.size()) refuse("entries do not match the row starts");
  // Every row start is checked before any column is read: a start past the
  // last one would send the column check beyond the entries.
  for (long i = 0; i < rows; ++i)
    if (ptr[i + 1] < ptr[i]) refuse("row starts decrease");
  for (long i = 0; i < rows; ++i) {
    for (long k = ptr[i]; k < ptr[i + 1]; ++k)
      if (col[k] < 0 || col[k] >= cols || (k > ptr[i] && col[k] <= col[k - 1]))
        refuse("columns out of range or not strictly ascending");
  }
  auto st = std::make_shared<SparseStorage>();
  st->rows = rows;
  st->cols = cols;
  st->ptr.resize(ptr.size());
  std::memcpy(st->ptr.data(), ptr.data(), ptr.size() * sizeof(long));
  st->col.resize(col.size());
  st->val.resize(val.size());
  if (!col.empty()) {
    std::memcpy(st->col.data(), col.data(), col.size() * sizeof(int));
    std::memcpy(st->val.data(), val.data(), val.size() * sizeof(double));
  }
  st->lookahead = prefetchDistance(st->ptr.data(), st->col.data(), rows);
  pulisci();
  st_ = std::move(st);
  updateDim();
}

void Sparsa3A::pulisci() {
  st_ = std::make_shared<SparseStorage>();
  a_ = 1.0;
  b_ = 0.0;
  gmax_ = gmin_ = 0.0;
  gValid_ = false;
  dim = 0;
}

void Sparsa3A::aggiungiElemento(double value, int row, int col) {
  if (row < 0 || col < 0) throw std::out_of_range("Sparsa3A::aggiungiElemento: negative index");
  foldTransform();
  detach();
  SparseStorage& s = *st_;
  s.prow.push_back(row);
  s.pcol.push_back(col);
  s.pval.push_back(value);
  s.rows = std::max(s.rows, long(row) + 1);
  s.cols = std::max(s.cols, long(col) + 1);
  updateDim();
}

void Sparsa3A::setShape(long rows, long cols) {
  if (rows < st_->rows || cols < st_->cols)
    throw std::invalid_argument("Sparsa3A::setShape: the shape may only grow");
  if (rows > 2147483647L || cols > 2147483647L) throw std::invalid_argument("Sparsa3A::setShape: shape too large");
  if (rows == st_->rows && cols == st_->cols) return;
  foldTransform();
  detach();
  st_->rows = rows;
  st_->cols = cols;
  updateDim();
}

void Sparsa3A::scrivi(const std::string& path) const {
  WholeFile f(path, "matrix file");
  scrivi(f);
  f.commit();
}

namespace {

// True when the square storage equals its transpose bit for bit: same pattern and,
// at each mirrored pair, the same double (so that -0.0 and 0.0 count as different
// and a lower triangle read back gives exactly this matrix). `t` is transposed(s);
// both have their rows in strictly ascending column order, so they are the same
// matrix exactly when their arrays are equal.
bool exactlySymmetric(const SparseStorage& s, const SparseStorage& t) {
  if (s.rows != s.cols) return false;
  for (long k = 0; k <= s.rows; ++k)
    if (s.ptr[k] != t.ptr[k]) return false;
  const long n = t.nnz();
  if (n == 0) return true;
  return std::equal(t.col.data(), t.col.data() + n, s.col.data()) &&
         std::memcmp(t.val.data(), s.val.data(), std::size_t(n) * sizeof(double)) == 0;
}

}  // namespace

void Sparsa3A::scrivi(WholeFile& f) const {
  build();
  const SparseStorage t = transposed(*st_);  // columns of M, rows ascending in each
  const bool symmetric = exactlySymmetric(*st_, t);
  const long diag = b_ != 0.0 ? std::min(st_->rows, st_->cols) : 0;
  long entries = 0;
  for (long j = 0; j < st_->cols; ++j) {
    const int* b = t.col.data() + t.ptr[j];
    const int* e = t.col.data() + t.ptr[j + 1];
    // A symmetric file keeps the rows i >= j of each column.
    const int* first = symmetric ? std::lower_bound(b, e, int(j)) : b;
    entries += e - first;
    if (j < diag && !std::binary_search(b, e, int(j))) ++entries;
  }
  const double a = a_, sh = b_;
  writeMatrixMarket(
      f, st_->rows, st_->cols, entries,
      [&](long j, std::vector<std::pair<int, double>>& column) {
        bool shiftPending = j < diag;  // the shift still has to go on the diagonal
        long k = t.ptr[j];
        if (symmetric) k = std::lower_bound(t.col.data() + k, t.col.data() + t.ptr[j + 1], int(j)) - t.col.data();
        for (; k < t.ptr[j + 1]; ++k) {
          const int i = t.col[k];
          if (shiftPending && i >= j) {
            if (i == j) {
              column.emplace_back(i, scaledShifted(a, t.val[k], sh));
              shiftPending = false;
              continue;
            }
            column.emplace_back(int(j), sh);
            shiftPending = false;
          }
          column.emplace_back(i, a * t.val[k]);
        }
        if (shiftPending) column.emplace_back(int(j), sh);
      },
      symmetric);
}

void Sparsa3A::Moltiplica(double* out, const double* in) {
  const double one = 1.0;
  multiplyBlock(&out, &in, &one, 1, nullptr);
}

void Sparsa3A::multiplyBlock(double* const* out, const double* const* in, const double* c_in, int nv,
                             double* dots) {
  if (nv < 0 || nv > 8) throw std::invalid_argument("Sparsa3A::multiplyBlock: between 0 and 8 vectors");
  if (dots && rows() != cols()) throw std::logic_error("Sparsa3A::multiplyBlock: dot products need a square matrix");
  build();
  const SparseStorage& s = *st_;
  const long R = s.rows;
  // The shift acts on the diagonal; the diagonal is also where in[c] and out[c]
  // share an index, so the dot products run over it.
  const long diag = std::min(s.rows, s.cols);
  double factors[8], shifts[8];
  for (int c = 0; c < nv; ++c) {
    factors[c] = a_ * c_in[c];
    shifts[c] = b_ * c_in[c];
  }
  const int nt = (s.nnz() + R < 100000) ? 1 : std::max(threads, 1);
  multiplyRows(CompressedRows{s.ptr.data(), s.col.data(), s.val.data(), R, s.cols, s.lookahead}, nt, out, in,
               factors, shifts, nv, diag, dots, interleaved_);
}

void Sparsa3A::transpose() {
  build();
  st_ = std::make_shared<SparseStorage>(transposed(*st_));
  st_->lookahead = prefetchDistance(st_->ptr.data(), st_->col.data(), st_->rows);
  gValid_ = false;
  updateDim();
}

void Sparsa3A::gohersch() { computeGershgorin(); }

void Sparsa3A::computeGershgorin() const {
  build();
  const SparseStorage& s = *st_;
  const long R = s.rows;
  const long diag = std::min(s.rows, s.cols);
  const double a = a_, b = b_;
  double hi = -HUGE_VAL, lo = HUGE_VAL;
#pragma omp parallel for reduction(max : hi) reduction(min : lo) schedule(static)
  for (long i = 0; i < R; ++i) {
    double centre = i < diag ? b : 0.0, radius = 0.0;
    for (long k = s.ptr[i]; k < s.ptr[i + 1]; ++k) {
      if (s.col[k] == i) centre += a * s.val[k];
      else radius += std::fabs(s.val[k]);
    }
    radius *= std::fabs(a);
    hi = std::max(hi, centre + radius);
    lo = std::min(lo, centre - radius);
  }
  gmax_ = R ? hi : 0.0;
  gmin_ = R ? lo : 0.0;
  gValid_ = true;
}

double Sparsa3A::goherschMax() const {
  if (!gValid_) computeGershgorin();
  return gmax_;
}

double Sparsa3A::goherschMin() const {
  if (!gValid_) computeGershgorin();
  return gmin_;
}

void Sparsa3A::trasforma(double a, double b) {
  a_ *= a;
  b_ = a * b_ + b;
  gValid_ = false;
}

void Sparsa3A::copiasu(MatriceSparsa*& dest) {
  Sparsa3A* c = new Sparsa3A;
  c->threads = threads;
  c->inizializza(*this);
  dest = c;
}

long Sparsa3A::rows() const { return st_->rows; }
long Sparsa3A::cols() const { return st_->cols; }

long Sparsa3A::nnz() const {
  build();
  return st_->nnz();
}

double Sparsa3A::element(long i, long j) const {
  if (i < 0 || j < 0 || i >= st_->rows || j >= st_->cols) throw std::out_of_range("Sparsa3A::element: index outside the matrix");
  build();
  const SparseStorage& s = *st_;
  const int* b = s.col.data() + s.ptr[i];
  const int* e = s.col.data() + s.ptr[i + 1];
  const int* k = std::lower_bound(b, e, int(j));
  double v = (k != e && *k == j) ? a_ * s.val[std::size_t(k - s.col.data())] : 0.0;
  return i == j ? v + b_ : v;
}

const long* Sparsa3A::rowPtr() const {
  build();
  return st_->ptr.data();
}

const int* Sparsa3A::colIdx() const {
  build();
  return st_->col.data();
}

const double* Sparsa3A::values() const {
  build();
  return st_->val.data();
}
