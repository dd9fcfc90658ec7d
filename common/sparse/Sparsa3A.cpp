// Sparsa3A: storage, merging of new entries into compressed rows, product,
// transpose, Gershgorin bounds and the CG solve on (A*A + s).
//
// Memory plan. The coefficients live in compressed rows only: 64-bit row starts,
// 32-bit column indices, values. New entries (a file, or elements added one by
// one) are merged into them in place: the arrays grow with realloc (which remaps
// the pages of a large block instead of copying it), the old rows move back to
// leave a gap after each row, the new entries drop into the gaps, each row is
// sorted and its duplicates summed, and the rows are closed up again. A file is
// read twice (indices only, to size the gaps, then in full), so the peak memory of
// loading is the final matrix plus one counter per row.
#include "sparse/Sparsa3A.h"

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <initializer_list>
#include <memory>
#include <new>
#include <stdexcept>
#include <vector>

#include "io/input_error.h"
#include "io/matrix_market.h"
#include "linalg/huge_pages.h"
#include "sparse/row_product.h"

namespace {

// A resizable array of trivially copyable T on malloc/realloc, so that a large
// array grows or shrinks where it is instead of being copied next to itself;
// its pages not yet written are advised to be huge pages (huge_pages.h).
template <class T>
class ReallocArray {
public:
  ReallocArray() = default;
  ReallocArray(const ReallocArray& o) {
    resize(o.n_);
    if (n_) std::memcpy(p_, o.p_, n_ * sizeof(T));
  }
  ReallocArray& operator=(const ReallocArray&) = delete;
  ReallocArray(ReallocArray&& o) noexcept : p_(o.p_), n_(o.n_) {
    o.p_ = nullptr;
    o.n_ = 0;
  }
  ReallocArray& operator=(ReallocArray&& o) noexcept {
    std::swap(p_, o.p_);
    std::swap(n_, o.n_);
    return *this;
  }
  ~ReallocArray() { std::free(p_); }

  // New size n; the first min(n, old size) elements are kept. O(n) at worst.
  void resize(std::size_t n) {
    if (n == n_) return;
    if (n == 0) {
      std::free(p_);
      p_ = nullptr;
      n_ = 0;
      return;
    }
    void* q = std::realloc(p_, n * sizeof(T));
    if (!q) throw std::bad_alloc();
    p_ = static_cast<T*>(q);
    if (n > n_) adviseHugePages(p_, n * sizeof(T));
    n_ = n;
  }
  T* data() const { return p_; }
  std::size_t size() const { return n_; }
  T& operator[](std::size_t k) const { return p_[k]; }

private:
  T* p_ = nullptr;
  std::size_t n_ = 0;
};

}  // namespace

// Compressed rows of M plus the entries added since the last merge.
struct SparseStorage {
  long rows = 0;
  long cols = 0;
  ReallocArray<long> ptr;  // rows + 1 row starts once merged
  ReallocArray<int> col;
  ReallocArray<double> val;
  std::vector<int> prow, pcol;  // entries waiting for the next merge
  std::vector<double> pval;
  long lookahead = 0;  // rows ahead at which products prefetch the vector, see row_product.h

  bool isCurrent() const { return prow.empty() && ptr.size() == std::size_t(rows) + 1; }
  long nnz() const { return ptr.size() ? ptr[ptr.size() - 1] : 0; }
};

namespace {

// Sorts row segment [b, e) by column and sums repeated columns; returns the new
// length. Rows already in strict order (the usual case) cost one scan.
long sortRow(int* col, double* val, long b, long e, std::vector<std::pair<int, double>>& tmp) {
  bool sorted = true;
  for (long k = b + 1; k < e && sorted; ++k) sorted = col[k - 1] < col[k];
  if (sorted) return e - b;
  tmp.clear();
  for (long k = b; k < e; ++k) tmp.emplace_back(col[k], val[k]);
  std::stable_sort(tmp.begin(), tmp.end(),
                   [](const std::pair<int, double>& x, const std::pair<int, double>& y) { return x.first < y.first; });
  long w = b;
  for (std::size_t k = 0; k < tmp.size(); ++k) {
    if (w > b && col[w - 1] == tmp[k].first) {
      val[w - 1] += tmp[k].second;
    } else {
      col[w] = tmp[k].first;
      val[w] = tmp[k].second;
      ++w;
    }
  }
  return w - b;
}

// Writes one element per memory page of p[0, n): fresh pages get mapped now, by
// this thread, instead of one by one during the fill.
template <class T>
void touchPages(T* p, std::size_t n) {
  for (std::size_t k = 0; k < n; k += 4096 / sizeof(T)) p[k] = T();
}

// Merges new entries into the compressed rows of s (s.rows already covers them).
// count(add) must do ++add[r] for every new entry in row r; scatter(put) must call
// put(r, c, v) for the same entries in any order. `estimate` is an upper bound of
// the number of new entries: the arrays grow to it first, and their new pages are
// mapped by a second thread while count runs (mapping fresh memory is slow on
// virtual machines). Extra memory: one long per row. Cost O(nnz + new entries +
// rows), plus sorting for rows that arrive unordered.
template <class Count, class Scatter>
void mergeEntries(SparseStorage& s, long estimate, Count count, Scatter scatter) {
  const long R = s.rows;
  const std::size_t oldRows = s.ptr.size() ? s.ptr.size() - 1 : 0;
  const long nnz0 = s.nnz();
  s.ptr.resize(std::size_t(R) + 1);
  for (std::size_t i = oldRows + (oldRows ? 1 : 0); i <= std::size_t(R); ++i) s.ptr[i] = nnz0;

  // np: new row starts, leaving after each old row a gap for its new entries.
  std::vector<long> np(std::size_t(R) + 1, 0);
  s.col.resize(std::size_t(nnz0 + estimate));
  s.val.resize(std::size_t(nnz0 + estimate));
  std::exception_ptr failure;  // an exception may not leave a parallel region
#pragma omp parallel sections num_threads(2) if (estimate > (1L << 20))
  {
#pragma omp section
    try {
      count(np.data() + 1);
    } catch (...) {
      failure = std::current_exception();
    }
#pragma omp section
    {
      touchPages(s.col.data() + nnz0, std::size_t(estimate));
      touchPages(s.val.data() + nnz0, std::size_t(estimate));
    }
  }
  if (failure) std::rethrow_exception(failure);
  long extra = 0;
  for (long i = 0; i <= R; ++i) {
    extra += np[i];
    np[i] = s.ptr[i] + extra;
  }
  const long total = np[R];
  s.col.resize(std::size_t(total));
  s.val.resize(std::size_t(total));
  for (long i = R - 1; i >= 0; --i) {  // from the last row: a row never lands on one not yet moved
    long b = s.ptr[i], len = s.ptr[i + 1] - b;
    if (len && np[i] != b) {
      std::memmove(s.col.data() + np[i], s.col.data() + b, std::size_t(len) * sizeof(int));
      std::memmove(s.val.data() + np[i], s.val.data() + b, std::size_t(len) * sizeof(double));
    }
  }
  // s.ptr becomes the fill cursor of each row's gap.
  for (long i = 0; i < R; ++i) s.ptr[i] = np[i] + (s.ptr[i + 1] - s.ptr[i]);
  int* col = s.col.data();
  double* val = s.val.data();
  long* cur = s.ptr.data();
  bool overflowed = false;
  scatter([&](int r, int c, double v) {
    long k = cur[r];
    if (k >= np[r + 1]) {
      overflowed = true;
      return;
    }
    col[k] = c;
    val[k] = v;
    cur[r] = k + 1;
  });
  for (long i = 0; i < R && !overflowed; ++i) overflowed = cur[i] != np[i + 1];
  if (overflowed) throw std::logic_error("Sparsa3A: the entries changed between counting and filling");

  // Sort each row and sum duplicates in place (rows in parallel), then close up.
#pragma omp parallel
  {
    std::vector<std::pair<int, double>> tmp;
#pragma omp for schedule(dynamic, 4096)
    for (long i = 0; i < R; ++i) cur[i] = sortRow(col, val, np[i], np[i + 1], tmp);
  }
  long w = 0;
  for (long i = 0; i < R; ++i) {
    long b = np[i], len = cur[i];
    if (w != b) {
      std::memmove(col + w, col + b, std::size_t(len) * sizeof(int));
      std::memmove(val + w, val + b, std::size_t(len) * sizeof(double));
    }
    s.ptr[i] = w;
    w += len;
  }
  s.ptr[R] = w;
  if (w != total) {
    s.col.resize(std::size_t(w));
    s.val.resize(std::size_t(w));
  }
  s.lookahead = prefetchDistance(s.ptr.data(), s.col.data(), R);
}

// Compressed rows of the transpose of s (counting sort by column). O(nnz + rows + cols).
SparseStorage transposed(const SparseStorage& s) {
  SparseStorage t;
  t.rows = s.cols;
  t.cols = s.rows;
  const long nnz = s.nnz();
  t.ptr.resize(std::size_t(t.rows) + 1);
  t.col.resize(std::size_t(nnz));
  t.val.resize(std::size_t(nnz));
  std::fill(t.ptr.data(), t.ptr.data() + t.ptr.size(), 0L);
  for (long k = 0; k < nnz; ++k) ++t.ptr[std::size_t(s.col[k]) + 1];
  for (long j = 0; j < t.rows; ++j) t.ptr[j + 1] += t.ptr[j];
  std::vector<long> cur(t.ptr.data(), t.ptr.data() + t.rows);
  for (long i = 0; i < s.rows; ++i) {
    for (long k = s.ptr[i]; k < s.ptr[i + 1]; ++k) {
      long q = cur[s.col[k]]++;
      t.col[q] = int(i);
      t.val[q] = s.val[k];
    }
  }
  return t;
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
      [&](auto put) {
        for (std::size_t k = 0; k < s.prow.size(); ++k) put(s.prow[k], s.pcol[k], s.pval[k]);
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
  s.rows = std::max(s.rows, reader.shape().rows);
  s.cols = std::max(s.cols, reader.shape().cols);
  try {
    const long estimate = reader.entryBound() * (reader.symmetric() ? 2 : 1);
    mergeEntries(
        s, estimate,
        [&](long* add) {
          reader.forEachBatch(false, [&](const EntryBatch& b) {
            for (std::size_t k = 0; k < b.n; ++k) ++add[b.row[k]];
          });
        },
        [&](auto put) {
          reader.forEachBatch(true, [&](const EntryBatch& b) {
            for (std::size_t k = 0; k < b.n; ++k) put(b.row[k], b.col[k], w * b.val[k]);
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
    throw std::invalid_argument("Sparsa3A::dimensiona: the shape may only grow");
  if (rows > 2147483647L || cols > 2147483647L) throw std::invalid_argument("Sparsa3A::dimensiona: shape too large");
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

void Sparsa3A::scrivi(WholeFile& f) const {
  build();
  const SparseStorage t = transposed(*st_);  // columns of M, rows ascending in each
  const long diag = b_ != 0.0 ? std::min(st_->rows, st_->cols) : 0;
  long entries = t.nnz();
  for (long j = 0; j < diag; ++j) {
    const int* b = t.col.data() + t.ptr[j];
    const int* e = t.col.data() + t.ptr[j + 1];
    if (!std::binary_search(b, e, int(j))) ++entries;
  }
  const double a = a_, sh = b_;
  writeMatrixMarket(f, st_->rows, st_->cols, entries, [&](long j, std::vector<std::pair<int, double>>& column) {
    bool shiftPending = j < diag;  // the shift still has to go on the diagonal
    for (long k = t.ptr[j]; k < t.ptr[j + 1]; ++k) {
      const int i = t.col[k];
      if (shiftPending && i >= j) {
        if (i == j) {
          column.emplace_back(i, a * t.val[k] + sh);
          shiftPending = false;
          continue;
        }
        column.emplace_back(int(j), sh);
        shiftPending = false;
      }
      column.emplace_back(i, a * t.val[k]);
    }
    if (shiftPending) column.emplace_back(int(j), sh);
  });
}

void Sparsa3A::Moltiplica(double* out, const double* in) {
  const double one = 1.0;
  multiplyBlock(&out, &in, &one, 1, nullptr);
}

void Sparsa3A::multiplyBlock(double* const* out, const double* const* in, const double* c_in, int nv,
                                double* dots) {
  if (nv < 0 || nv > 8) throw std::invalid_argument("Sparsa3A::MoltiplicaBlocco: between 0 and 8 vectors");
  if (dots && rows() != cols()) throw std::logic_error("Sparsa3A::MoltiplicaBlocco: dot products need a square matrix");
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

int Sparsa3A::solveCGSym2menoImag(double* x, const double* r, double s, double tol, int nit, const double* x0,
                                   double* residual) {
  if (rows() != cols()) throw std::logic_error("Sparsa3A::solveCGSym2menoImag: the matrix is not square");
  const long n = rows();
  const int nt = n < 50000 ? 1 : std::max(threads, 1);
  if (x0 != x) std::copy(x0, x0 + n, x);
  ReallocArray<double> bres, bp, bq, bt;  // fresh pages mapped as huge pages where the kernel can
  for (ReallocArray<double>* b : {&bres, &bp, &bq, &bt}) b->resize(std::size_t(n));
  double *res = bres.data(), *p = bp.data(), *q = bq.data(), *t = bt.data();
  // out = (A*A + s) v; returns v . out.
  auto apply = [&](const double* v, double* out) {
    Moltiplica(t, v);
    Moltiplica(out, t);
    double vq = 0.0;
#pragma omp parallel for num_threads(nt) if (nt > 1) reduction(+ : vq) schedule(static)
    for (long i = 0; i < n; ++i) {
      out[i] += s * v[i];
      vq += v[i] * out[i];
    }
    return vq;
  };
  double rr0 = 0.0;
#pragma omp parallel for num_threads(nt) if (nt > 1) reduction(+ : rr0) schedule(static)
  for (long i = 0; i < n; ++i) rr0 += r[i] * r[i];
  const double rnorm = std::sqrt(rr0);
  if (rnorm == 0.0) {
    std::fill(x, x + n, 0.0);
    if (residual) *residual = 0.0;
    return 0;
  }
  apply(x, q);
  double rr = 0.0;
#pragma omp parallel for num_threads(nt) if (nt > 1) reduction(+ : rr) schedule(static)
  for (long i = 0; i < n; ++i) {
    res[i] = r[i] - q[i];
    p[i] = res[i];
    rr += res[i] * res[i];
  }
  const double threshold = tol * rnorm;
  int it = 0;
  for (; it < nit && std::sqrt(rr) > threshold; ++it) {
    // p A p is positive for a positive-definite operator unless p has become
    // zero to working precision (a tolerance below what rounding allows): then
    // no step is left to take, and dividing by it would fill x with NaN.
    const double pq = apply(p, q);
    if (!(pq > 0.0) || !std::isfinite(pq)) break;
    const double alpha = rr / pq;
    double rrNew = 0.0;
#pragma omp parallel for num_threads(nt) if (nt > 1) reduction(+ : rrNew) schedule(static)
    for (long i = 0; i < n; ++i) {
      x[i] += alpha * p[i];
      res[i] -= alpha * q[i];
      rrNew += res[i] * res[i];
    }
    const double beta = rrNew / rr;
    rr = rrNew;
#pragma omp parallel for num_threads(nt) if (nt > 1) schedule(static)
    for (long i = 0; i < n; ++i) p[i] = res[i] + beta * p[i];
  }
  if (residual) *residual = std::sqrt(rr) / rnorm;
  return it;
}

long Sparsa3A::rows() const { return st_->rows; }
long Sparsa3A::cols() const { return st_->cols; }

long Sparsa3A::nnz() const {
  build();
  return st_->nnz();
}

double Sparsa3A::element(long i, long j) const {
  if (i < 0 || j < 0 || i >= st_->rows || j >= st_->cols) throw std::out_of_range("Sparsa3A::elemento: index outside the matrix");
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
