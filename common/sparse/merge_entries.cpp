#include "sparse/merge_entries.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <utility>

#include "sparse/row_product.h"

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

// Row starts for s.rows rows: rows added since the last merge start empty at the
// end of the stored coefficients.
void extendRowStarts(SparseStorage& s, long nnz0) {
  const long R = s.rows;
  const std::size_t oldRows = s.ptr.size() ? s.ptr.size() - 1 : 0;
  s.ptr.resize(std::size_t(R) + 1);
  for (std::size_t i = oldRows + (oldRows ? 1 : 0); i <= std::size_t(R); ++i) s.ptr[i] = nnz0;
}

// Counts the new entries per row into gap[1 ..], while a second thread maps the
// pages the arrays grew by (the first nnz0 entries are the stored ones).
void countNewEntries(SparseStorage& s, long nnz0, long estimate, const std::function<void(long*)>& count,
                     std::vector<long>& gap) {
  s.col.resize(std::size_t(nnz0 + estimate));
  s.val.resize(std::size_t(nnz0 + estimate));
  std::exception_ptr failure;  // an exception may not leave a parallel region
#pragma omp parallel sections num_threads(2) if (estimate > (1L << 20))
  {
#pragma omp section
    try {
      count(gap.data() + 1);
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
}

// Turns the counts in np[1 ..] into the new row starts, with after each old row a
// gap for its new entries, and moves the old rows there (from the last row: a
// row never lands on one not yet moved). s.ptr[i] becomes the first free place
// of row i's gap. Returns the total length.
long openGaps(SparseStorage& s, std::vector<long>& np) {
  const long R = s.rows;
  long extra = 0;
  for (long i = 0; i <= R; ++i) {
    extra += np[i];
    np[i] = s.ptr[i] + extra;
  }
  const long total = np[R];
  s.col.resize(std::size_t(total));
  s.val.resize(std::size_t(total));
  for (long i = R - 1; i >= 0; --i) {
    long b = s.ptr[i], len = s.ptr[i + 1] - b;
    if (len && np[i] != b) {
      std::memmove(s.col.data() + np[i], s.col.data() + b, std::size_t(len) * sizeof(int));
      std::memmove(s.val.data() + np[i], s.val.data() + b, std::size_t(len) * sizeof(double));
    }
  }
  for (long i = 0; i < R; ++i) s.ptr[i] = np[i] + (s.ptr[i + 1] - s.ptr[i]);
  return total;
}

// Sorts each full row np[i] .. np[i + 1] and sums its duplicates in place (rows
// in parallel), then closes the rows up and shrinks the arrays to what is left.
void sortAndCloseRows(SparseStorage& s, const std::vector<long>& np, long total) {
  const long R = s.rows;
  int* col = s.col.data();
  double* val = s.val.data();
  long* length = s.ptr.data();
#pragma omp parallel
  {
    std::vector<std::pair<int, double>> tmp;
#pragma omp for schedule(dynamic, 4096)
    for (long i = 0; i < R; ++i) length[i] = sortRow(col, val, np[i], np[i + 1], tmp);
  }
  long w = 0;
  for (long i = 0; i < R; ++i) {
    long b = np[i], len = length[i];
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
}

}  // namespace

void mergeEntries(SparseStorage& s, long estimate, const std::function<void(long* add)>& count,
                  const std::function<void(GapFiller& fill)>& scatter) {
  const long R = s.rows;
  const long nnz0 = s.nnz();
  extendRowStarts(s, nnz0);
  std::vector<long> np(std::size_t(R) + 1, 0);
  countNewEntries(s, nnz0, estimate, count, np);
  const long total = openGaps(s, np);
  GapFiller fill(s.col.data(), s.val.data(), s.ptr.data(), np.data());
  scatter(fill);
  bool overflowed = fill.overflowed();
  for (long i = 0; i < R && !overflowed; ++i) overflowed = s.ptr[i] != np[i + 1];
  if (overflowed) throw std::logic_error("mergeEntries: the entries changed between counting and filling");
  sortAndCloseRows(s, np, total);
  s.lookahead = prefetchDistance(s.ptr.data(), s.col.data(), R);
}
