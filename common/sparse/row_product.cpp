#include "sparse/row_product.h"

#include <omp.h>

#include <algorithm>
#include <atomic>
#include <type_traits>
#include <vector>

#include "sparse/row_sums.h"

namespace {

// First row of part t of nt, parts balanced by stored entries plus one per row.
long firstRow(const long* ptr, long R, int t, int nt) {
  if (t >= nt) return R;
  const long target = long((double(ptr[R]) + double(R)) * t / nt);
  long lo = 0, hi = R;
  while (lo < hi) {
    long m = lo + (hi - lo) / 2;
    if (ptr[m] + m < target) lo = m + 1;
    else hi = m;
  }
  return lo;
}

// The rows ahead and the farthest reach taken into account, see prefetchDistance.
constexpr long kMargin = 64;
constexpr long kMaxReach = 32768;

// Asks the cache for the vector's entries of the first m.lookahead columns from
// r0 on (x holds `width` doubles per column), which the rows from r0 on
// would otherwise wait for before their own prefetching has reached them.
// Cost: m.lookahead * width / 8 prefetches.
void prefetchWindow(const CompressedRows& m, long r0, const double* x, long width) {
  const long end = std::min(r0 + m.lookahead, m.cols) * width;
  for (long e = std::min(r0, m.cols) * width; e < end; e += 8) __builtin_prefetch(x + e);
}

// Rows r0..r1-1 of the block product for NV vectors; with DOTS, adds
// in[c] . out[c] over these rows to dots[c]. Rows from `diag` on have no
// diagonal, hence no shift and no share in the dot products.
// A single vector (S = 0) is read from in[0]; a group (S > 0) from `xi`, where
// its vectors are interleaved with stride S. The shift and the dot products
// use in[c]. With m.lookahead > 0 each row first prefetches the vector's
// entries that many rows ahead.
template <int NV, bool DOTS, int S>
void productRows(const CompressedRows& m, long r0, long r1, double* const* out, const double* const* in,
                 const double* xi, const double* factors, const double* shifts, long diag, double* dots) {
  const long* ptr = m.ptr;
  const int* col = m.col;
  const double* val = m.val;
  const double* x = S > 0 ? xi : in[0];
  constexpr long width = S > 0 ? S : 1;  // doubles per vector entry
  const long lastCol = m.cols - 1;
  auto sumRow = [&](long i, double* s) {
    if (m.lookahead > 0) __builtin_prefetch(x + std::min(i + m.lookahead, lastCol) * width);
    if constexpr (S > 0) rowSumsInterleaved<NV, S>(col, val, ptr[i], ptr[i + 1], xi, s);
    else s[0] = rowSum(col, val, ptr[i], ptr[i + 1], in[0]);
  };
  const long diagEnd = std::clamp(diag, r0, r1);
  double d[NV] = {};
  double s[NV];
  for (long i = r0; i < diagEnd; ++i) {
    sumRow(i, s);
    for (int c = 0; c < NV; ++c) {
      // Explicit multiply-adds: left to the compiler, the contraction could
      // differ between group sizes, and a vector would not get the same bits.
      const double o = row_sums::mad(shifts[c], in[c][i], factors[c] * s[c]);
      out[c][i] = o;
      if (DOTS) d[c] = row_sums::mad(o, in[c][i], d[c]);
    }
  }
  for (long i = diagEnd; i < r1; ++i) {
    sumRow(i, s);
    for (int c = 0; c < NV; ++c) out[c][i] = factors[c] * s[c];
  }
  if (DOTS)
    for (int c = 0; c < NV; ++c) dots[c] += d[c];
}

// Threads a product uses at most, and the pieces its rows are cut into: the
// pieces' partial dot products and claims live on the stack.
constexpr int kMaxThreads = 256;
constexpr int kPiecesPerThread = 16;
constexpr int kMaxPieces = 512;

// Stride of the interleaved copy for NV vectors: 2, 4 or 8, the smallest that
// holds them, so that each entry's group fills a whole register.
constexpr int strideFor(int nv) { return nv <= 2 ? nv : nv <= 4 ? 4 : 8; }

// xi[j * S + c] = in[c][j] for j < cols (and 0 in a padding lane). O(nv cols).
template <int NV, int S>
void interleave(const double* const* in, long cols, int nt, double* xi) {
#pragma omp parallel for num_threads(nt) if (nt > 1) schedule(static)
  for (long j = 0; j < cols; ++j) {
    double* g = xi + static_cast<std::size_t>(j) * S;
    for (int c = 0; c < NV; ++c) g[c] = in[c][j];
    for (int c = NV; c < S; ++c) g[c] = 0.0;
  }
}

template <int NV>
void productGroup(const CompressedRows& m, int nt, double* const* out, const double* const* in,
                  std::vector<double>& interleaved, const double* factors, const double* shifts, long diag,
                  double* dots) {
  constexpr int S = NV > 1 ? strideFor(NV) : 0;
  const double* xi = nullptr;
  if constexpr (S > 0) {
    const std::size_t needed = static_cast<std::size_t>(m.cols) * S;
    if (interleaved.size() < needed) interleaved.resize(needed);
    interleave<NV, S>(in, m.cols, nt, interleaved.data());
    xi = interleaved.data();
  }
  nt = std::min(nt, kMaxThreads);
  const int pieces = nt == 1 ? 1 : std::min(kMaxPieces, nt * kPiecesPerThread);
  // Each piece's share of the dot products, added in piece order afterwards so
  // that the same product gives the same bits in every run, whichever thread
  // summed the piece.
  double pieceDots[kMaxPieces][NV];
  std::atomic<bool> claimed[kMaxPieces];
  for (int p = 0; p < pieces; ++p) claimed[p].store(false, std::memory_order_relaxed);
  auto sumPiece = [&](int p) {
    const long r0 = firstRow(m.ptr, m.rows, p, pieces), r1 = firstRow(m.ptr, m.rows, p + 1, pieces);
    for (int c = 0; c < NV; ++c) pieceDots[p][c] = 0.0;
    if (m.lookahead > 0) prefetchWindow(m, r0, S > 0 ? xi : in[0], S > 0 ? S : 1);
    if (dots)
      productRows<NV, true, S>(m, r0, r1, out, in, xi, factors, shifts, diag, pieceDots[p]);
    else
      productRows<NV, false, S>(m, r0, r1, out, in, xi, factors, shifts, diag, pieceDots[p]);
  };
#pragma omp parallel num_threads(nt) if (nt > 1)
  {
    const int t = omp_get_thread_num(), n = omp_get_num_threads();
    // The thread's own pieces in order, then those still unclaimed of the
    // others, from the far end of each: a core slowed by other work on the
    // machine hands its last pieces to the one that finished first.
    for (int p = pieces * t / n; p < pieces * (t + 1) / n && !claimed[p].exchange(true); ++p) sumPiece(p);
    for (int v = 1; v < n; ++v) {
      const int u = (t + v) % n;
      for (int p = pieces * (u + 1) / n - 1; p >= pieces * u / n && !claimed[p].exchange(true); --p) sumPiece(p);
    }
  }
  if (dots)
    for (int c = 0; c < NV; ++c) {
      double total = 0.0;
      for (int p = 0; p < pieces; ++p) total += pieceDots[p][c];
      dots[c] = total;
    }
}

}  // namespace

long prefetchDistance(const long* ptr, const int* col, long rows) {
  // Scattered entries counted by distance, in steps of kMargin rows.
  constexpr long steps = kMaxReach / kMargin;
  std::vector<long> count(steps + 1, 0);
#pragma omp parallel
  {
    std::vector<long> mine(steps + 1, 0);
#pragma omp for schedule(static) nowait
    for (long i = 1; i < rows; ++i) {
      const int* prevBegin = col + ptr[i - 1];
      const int* prevEnd = col + ptr[i];
      for (long k = ptr[i]; k < ptr[i + 1]; ++k) {
        const long d = long(col[k]) - i;
        if (d <= kMargin || d > kMaxReach) continue;
        if (!std::binary_search(prevBegin, prevEnd, col[k] - 1)) ++mine[d / kMargin];
      }
    }
#pragma omp critical
    for (long p = 0; p <= steps; ++p) count[p] += mine[p];
  }
  long total = 0;
  for (long c : count) total += c;
  if (total == 0) return 0;
  // The distance within which all but one in a thousand of them lie: a few
  // stray entries should not send the prefetching farther than it helps.
  long seen = 0, p = 0;
  while (p < steps && (seen += count[p]) < total - total / 1000) ++p;
  return (p + 2) * kMargin;
}

void multiplyRows(const CompressedRows& m, int nt, double* const* out, const double* const* in,
                  const double* factors, const double* shifts, int nv, long diag, double* dots,
                  std::vector<double>& interleaved) {
  for (int c = 0; c < nv; c += 8) {
    const int k = std::min(8, nv - c);
    auto runGroup = [&](auto count) {
      productGroup<decltype(count)::value>(m, nt, out + c, in + c, interleaved, factors + c, shifts + c, diag,
                                           dots ? dots + c : nullptr);
    };
    switch (k) {
      case 1: runGroup(std::integral_constant<int, 1>()); break;
      case 2: runGroup(std::integral_constant<int, 2>()); break;
      case 3: runGroup(std::integral_constant<int, 3>()); break;
      case 4: runGroup(std::integral_constant<int, 4>()); break;
      case 5: runGroup(std::integral_constant<int, 5>()); break;
      case 6: runGroup(std::integral_constant<int, 6>()); break;
      case 7: runGroup(std::integral_constant<int, 7>()); break;
      default: runGroup(std::integral_constant<int, 8>()); break;
    }
  }
}
