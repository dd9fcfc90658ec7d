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
// its pages not yet written are advised to be huge pages (PagineGrandi.h).
template <class T>
class Blocco {
public:
  Blocco() = default;
  Blocco(const Blocco& o) {
    ridimensiona(o.n_);
    if (n_) std::memcpy(p_, o.p_, n_ * sizeof(T));
  }
  Blocco& operator=(const Blocco&) = delete;
  Blocco(Blocco&& o) noexcept : p_(o.p_), n_(o.n_) {
    o.p_ = nullptr;
    o.n_ = 0;
  }
  Blocco& operator=(Blocco&& o) noexcept {
    std::swap(p_, o.p_);
    std::swap(n_, o.n_);
    return *this;
  }
  ~Blocco() { std::free(p_); }

  // New size n; the first min(n, old size) elements are kept. O(n) at worst.
  void ridimensiona(std::size_t n) {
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
    if (n > n_) pagineGrandi(p_, n * sizeof(T));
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
  Blocco<long> ptr;  // rows + 1 row starts once merged
  Blocco<int> col;
  Blocco<double> val;
  std::vector<int> prow, pcol;  // entries waiting for the next merge
  std::vector<double> pval;
  long anticipo = 0;  // rows ahead at which products prefetch the vector, see ProdottoRighe.h

  bool corrente() const { return prow.empty() && ptr.size() == std::size_t(rows) + 1; }
  long nnz() const { return ptr.size() ? ptr[ptr.size() - 1] : 0; }
};

namespace {

// Sorts row segment [b, e) by column and sums repeated columns; returns the new
// length. Rows already in strict order (the usual case) cost one scan.
long ordinaRiga(int* col, double* val, long b, long e, std::vector<std::pair<int, double>>& tmp) {
  bool ordinata = true;
  for (long k = b + 1; k < e && ordinata; ++k) ordinata = col[k - 1] < col[k];
  if (ordinata) return e - b;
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
void preparaPagine(T* p, std::size_t n) {
  for (std::size_t k = 0; k < n; k += 4096 / sizeof(T)) p[k] = T();
}

// Merges new entries into the compressed rows of s (s.rows already covers them).
// conta(add) must do ++add[r] for every new entry in row r; sparge(metti) must call
// metti(r, c, v) for the same entries in any order. `stima` is an upper bound of
// the number of new entries: the arrays grow to it first, and their new pages are
// mapped by a second thread while conta runs (mapping fresh memory is slow on
// virtual machines). Extra memory: one long per row. Cost O(nnz + new entries +
// rows), plus sorting for rows that arrive unordered.
template <class Conta, class Sparge>
void fondi(SparseStorage& s, long stima, Conta conta, Sparge sparge) {
  const long R = s.rows;
  const std::size_t righeVecchie = s.ptr.size() ? s.ptr.size() - 1 : 0;
  const long nnz0 = s.nnz();
  s.ptr.ridimensiona(std::size_t(R) + 1);
  for (std::size_t i = righeVecchie + (righeVecchie ? 1 : 0); i <= std::size_t(R); ++i) s.ptr[i] = nnz0;

  // np: new row starts, leaving after each old row a gap for its new entries.
  std::vector<long> np(std::size_t(R) + 1, 0);
  s.col.ridimensiona(std::size_t(nnz0 + stima));
  s.val.ridimensiona(std::size_t(nnz0 + stima));
  std::exception_ptr guasto;  // an exception may not leave a parallel region
#pragma omp parallel sections num_threads(2) if (stima > (1L << 20))
  {
#pragma omp section
    try {
      conta(np.data() + 1);
    } catch (...) {
      guasto = std::current_exception();
    }
#pragma omp section
    {
      preparaPagine(s.col.data() + nnz0, std::size_t(stima));
      preparaPagine(s.val.data() + nnz0, std::size_t(stima));
    }
  }
  if (guasto) std::rethrow_exception(guasto);
  long extra = 0;
  for (long i = 0; i <= R; ++i) {
    extra += np[i];
    np[i] = s.ptr[i] + extra;
  }
  const long totale = np[R];
  s.col.ridimensiona(std::size_t(totale));
  s.val.ridimensiona(std::size_t(totale));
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
  bool traboccato = false;
  sparge([&](int r, int c, double v) {
    long k = cur[r];
    if (k >= np[r + 1]) {
      traboccato = true;
      return;
    }
    col[k] = c;
    val[k] = v;
    cur[r] = k + 1;
  });
  for (long i = 0; i < R && !traboccato; ++i) traboccato = cur[i] != np[i + 1];
  if (traboccato) throw std::logic_error("Sparsa3A: the entries changed between counting and filling");

  // Sort each row and sum duplicates in place (rows in parallel), then close up.
#pragma omp parallel
  {
    std::vector<std::pair<int, double>> tmp;
#pragma omp for schedule(dynamic, 4096)
    for (long i = 0; i < R; ++i) cur[i] = ordinaRiga(col, val, np[i], np[i + 1], tmp);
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
  if (w != totale) {
    s.col.ridimensiona(std::size_t(w));
    s.val.ridimensiona(std::size_t(w));
  }
  s.anticipo = anticipoVettore(s.ptr.data(), s.col.data(), R);
}

// Compressed rows of the transpose of s (counting sort by column). O(nnz + rows + cols).
SparseStorage trasposta(const SparseStorage& s) {
  SparseStorage t;
  t.rows = s.cols;
  t.cols = s.rows;
  const long nnz = s.nnz();
  t.ptr.ridimensiona(std::size_t(t.rows) + 1);
  t.col.ridimensiona(std::size_t(nnz));
  t.val.ridimensiona(std::size_t(nnz));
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
  if (s.corrente()) return;
  fondi(
      s, long(s.prow.size()), [&](long* add) { for (int r : s.prow) ++add[r]; },
      [&](auto metti) {
        for (std::size_t k = 0; k < s.prow.size(); ++k) metti(s.prow[k], s.pcol[k], s.pval[k]);
      });
  std::vector<int>().swap(s.prow);
  std::vector<int>().swap(s.pcol);
  std::vector<double>().swap(s.pval);
}

void Sparsa3A::incorpora() {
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

void Sparsa3A::aggiungiFile(LettoreMatrixMarket& lettore, double w) {
  SparseStorage& s = *st_;
  s.rows = std::max(s.rows, lettore.forma().rows);
  s.cols = std::max(s.cols, lettore.forma().cols);
  try {
    const long stima = lettore.vociPossibili() * (lettore.simmetrica() ? 2 : 1);
    fondi(
        s, stima,
        [&](long* add) {
          lettore.scorri(false, [&](const LottoVoci& b) {
            for (std::size_t k = 0; k < b.n; ++k) ++add[b.row[k]];
          });
        },
        [&](auto metti) {
          lettore.scorri(true, [&](const LottoVoci& b) {
            for (std::size_t k = 0; k < b.n; ++k) metti(b.row[k], b.col[k], w * b.val[k]);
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
  LettoreMatrixMarket lettore(path);
  aggiungiFile(lettore, factor);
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
  std::unique_ptr<LettoreMatrixMarket> lettore;
  try {
    lettore = std::make_unique<LettoreMatrixMarket>(path);
  } catch (...) {
    pulisci();
    throw;
  }
  incorpora();
  detach();
  build();
  aggiungiFile(*lettore, w);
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
  incorpora();
  detach();
  SparseStorage& s = *st_;
  s.prow.push_back(row);
  s.pcol.push_back(col);
  s.pval.push_back(value);
  s.rows = std::max(s.rows, long(row) + 1);
  s.cols = std::max(s.cols, long(col) + 1);
  updateDim();
}

void Sparsa3A::dimensiona(long rows, long cols) {
  if (rows < st_->rows || cols < st_->cols)
    throw std::invalid_argument("Sparsa3A::dimensiona: the shape may only grow");
  if (rows > 2147483647L || cols > 2147483647L) throw std::invalid_argument("Sparsa3A::dimensiona: shape too large");
  if (rows == st_->rows && cols == st_->cols) return;
  incorpora();
  detach();
  st_->rows = rows;
  st_->cols = cols;
  updateDim();
}

void Sparsa3A::scrivi(const std::string& path) const {
  FileIntero f(path, "matrix file");
  scrivi(f);
  f.conferma();
}

void Sparsa3A::scrivi(FileIntero& f) const {
  build();
  const SparseStorage t = trasposta(*st_);  // columns of M, rows ascending in each
  const long diag = b_ != 0.0 ? std::min(st_->rows, st_->cols) : 0;
  long entries = t.nnz();
  for (long j = 0; j < diag; ++j) {
    const int* b = t.col.data() + t.ptr[j];
    const int* e = t.col.data() + t.ptr[j + 1];
    if (!std::binary_search(b, e, int(j))) ++entries;
  }
  const double a = a_, sh = b_;
  scriviMatrixMarket(f, st_->rows, st_->cols, entries, [&](long j, std::vector<std::pair<int, double>>& voci) {
    bool manca = j < diag;  // the shift still has to go on the diagonal
    for (long k = t.ptr[j]; k < t.ptr[j + 1]; ++k) {
      const int i = t.col[k];
      if (manca && i >= j) {
        if (i == j) {
          voci.emplace_back(i, a * t.val[k] + sh);
          manca = false;
          continue;
        }
        voci.emplace_back(int(j), sh);
        manca = false;
      }
      voci.emplace_back(i, a * t.val[k]);
    }
    if (manca) voci.emplace_back(int(j), sh);
  });
}

void Sparsa3A::Moltiplica(double* out, const double* in) {
  const double uno = 1.0;
  MoltiplicaBlocco(&out, &in, &uno, 1, nullptr);
}

void Sparsa3A::MoltiplicaBlocco(double* const* out, const double* const* in, const double* c_in, int nv,
                                double* dots) {
  if (nv < 0 || nv > 8) throw std::invalid_argument("Sparsa3A::MoltiplicaBlocco: between 0 and 8 vectors");
  if (dots && rows() != cols()) throw std::logic_error("Sparsa3A::MoltiplicaBlocco: dot products need a square matrix");
  build();
  const SparseStorage& s = *st_;
  const long R = s.rows;
  // The shift acts on the diagonal; the diagonal is also where in[c] and out[c]
  // share an index, so the dot products run over it.
  const long diag = std::min(s.rows, s.cols);
  double fattore[8], spostamento[8];
  for (int c = 0; c < nv; ++c) {
    fattore[c] = a_ * c_in[c];
    spostamento[c] = b_ * c_in[c];
  }
  const int nt = (s.nnz() + R < 100000) ? 1 : std::max(threads, 1);
  prodottoRighe(RigheCompresse{s.ptr.data(), s.col.data(), s.val.data(), R, s.cols, s.anticipo}, nt, out, in,
                fattore, spostamento, nv, diag, dots, intreccio_);
}

void Sparsa3A::transpose() {
  build();
  st_ = std::make_shared<SparseStorage>(trasposta(*st_));
  st_->anticipo = anticipoVettore(st_->ptr.data(), st_->col.data(), st_->rows);
  gValid_ = false;
  updateDim();
}

void Sparsa3A::gohersch() { calcolaGershgorin(); }

void Sparsa3A::calcolaGershgorin() const {
  build();
  const SparseStorage& s = *st_;
  const long R = s.rows;
  const long diag = std::min(s.rows, s.cols);
  const double a = a_, b = b_;
  double hi = -HUGE_VAL, lo = HUGE_VAL;
#pragma omp parallel for reduction(max : hi) reduction(min : lo) schedule(static)
  for (long i = 0; i < R; ++i) {
    double centro = i < diag ? b : 0.0, raggio = 0.0;
    for (long k = s.ptr[i]; k < s.ptr[i + 1]; ++k) {
      if (s.col[k] == i) centro += a * s.val[k];
      else raggio += std::fabs(s.val[k]);
    }
    raggio *= std::fabs(a);
    hi = std::max(hi, centro + raggio);
    lo = std::min(lo, centro - raggio);
  }
  gmax_ = R ? hi : 0.0;
  gmin_ = R ? lo : 0.0;
  gValid_ = true;
}

double Sparsa3A::goherschMax() const {
  if (!gValid_) calcolaGershgorin();
  return gmax_;
}

double Sparsa3A::goherschMin() const {
  if (!gValid_) calcolaGershgorin();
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
                                   double* residuo) {
  if (rows() != cols()) throw std::logic_error("Sparsa3A::solveCGSym2menoImag: the matrix is not square");
  const long n = rows();
  const int nt = n < 50000 ? 1 : std::max(threads, 1);
  if (x0 != x) std::copy(x0, x0 + n, x);
  Blocco<double> bres, bp, bq, bt;  // fresh pages mapped as huge pages where the kernel can
  for (Blocco<double>* b : {&bres, &bp, &bq, &bt}) b->ridimensiona(std::size_t(n));
  double *res = bres.data(), *p = bp.data(), *q = bq.data(), *t = bt.data();
  // out = (A*A + s) v; returns v . out.
  auto applica = [&](const double* v, double* out) {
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
    if (residuo) *residuo = 0.0;
    return 0;
  }
  applica(x, q);
  double rr = 0.0;
#pragma omp parallel for num_threads(nt) if (nt > 1) reduction(+ : rr) schedule(static)
  for (long i = 0; i < n; ++i) {
    res[i] = r[i] - q[i];
    p[i] = res[i];
    rr += res[i] * res[i];
  }
  const double soglia = tol * rnorm;
  int it = 0;
  for (; it < nit && std::sqrt(rr) > soglia; ++it) {
    // p A p is positive for a positive-definite operator unless p has become
    // zero to working precision (a tolerance below what rounding allows): then
    // no step is left to take, and dividing by it would fill x with NaN.
    const double pq = applica(p, q);
    if (!(pq > 0.0) || !std::isfinite(pq)) break;
    const double alfa = rr / pq;
    double rrNuovo = 0.0;
#pragma omp parallel for num_threads(nt) if (nt > 1) reduction(+ : rrNuovo) schedule(static)
    for (long i = 0; i < n; ++i) {
      x[i] += alfa * p[i];
      res[i] -= alfa * q[i];
      rrNuovo += res[i] * res[i];
    }
    const double beta = rrNuovo / rr;
    rr = rrNuovo;
#pragma omp parallel for num_threads(nt) if (nt > 1) schedule(static)
    for (long i = 0; i < n; ++i) p[i] = res[i] + beta * p[i];
  }
  if (residuo) *residuo = std::sqrt(rr) / rnorm;
  return it;
}

long Sparsa3A::rows() const { return st_->rows; }
long Sparsa3A::cols() const { return st_->cols; }

long Sparsa3A::nnz() const {
  build();
  return st_->nnz();
}

double Sparsa3A::elemento(long i, long j) const {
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
