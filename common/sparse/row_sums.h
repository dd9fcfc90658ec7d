// row_sums: the dot product of one compressed row with a vector, or with NV
// vectors stored interleaved, the kernels of every sparse product.
//
// Computes:
//   rowSum             sum over k in [k0, k1) of val[k] * x[col[k]],
//   rowSumsInterleaved sums[c] = sum over k of val[k] * x[col[k] * S + c], c < NV.
//   The terms go into four running sums: position 4m + j of the row (counted
//   from its first term) into sum j; when two or three terms are left after the
//   last group of four, the next two go into sums 0 and 1. Then e = s0 + s2 and
//   o = s1 + s3, an odd last term is added to e, and the result is e + o. Every
//   kernel keeps this order, so a vector gets the same bits alone or in a block.
//   Four independent sums let more of a row's multiply-adds run at once than two.
//   With fused multiply-add, one vector's sums 0, 1 and 2, 3 are the lanes of two
//   128-bit registers (two column indices come in one 64-bit load); interleaved
//   vectors with stride 2, 4 or 8 fill one 128-, 256- or 512-bit register per row
//   term, lane by lane the arithmetic of the scalar loop.
// Requires: col[k] indices into x (times S, plus c, for interleaved vectors);
//   S >= NV, S one of 2 (then NV = 2), 4 or 8 for the vector forms; padding lanes
//   of x hold finite values (they are summed and dropped).
// Returns: the sums; nothing is stored but `sums`.
// Throws: nothing.
// Cost: (k1 - k0) * NV multiply-adds; the row's indices and values are read once
//   for all NV vectors, and a row term reads its NV vector entries from one
//   cache line.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__FMA__)
#include <immintrin.h>
#endif

namespace row_sums {

// a * b + c, rounded once where the processor has fused multiply-add, so that
// the scalar and the vector forms round alike.
inline double mad(double a, double b, double c) {
#if defined(__FMA__)
  return std::fma(a, b, c);
#else
  return a * b + c;
#endif
}

// The row's terms k0 .. k1 - 1 in the four running sums in the order above:
// p = term(k, p) adds term k to sum p, join(a, b) joins two sums. p0 and p1
// come in as zeros and leave as e and o.
template <class R, class Term, class Join>
inline void fourSums(long k0, long k1, Term term, Join join, R& p0, R& p1) {
  R p2 = p0, p3 = p0;
  long k = k0;
  for (; k + 4 <= k1; k += 4) {
    p0 = term(k, p0);
    p1 = term(k + 1, p1);
    p2 = term(k + 2, p2);
    p3 = term(k + 3, p3);
  }
  if (k + 2 <= k1) {
    p0 = term(k, p0);
    p1 = term(k + 1, p1);
    k += 2;
  }
  p0 = join(p0, p2);
  p1 = join(p1, p3);
  if (k < k1) p0 = term(k, p0);
}

// The row for one vector in scalar arithmetic.
inline double scalar(const int* col, const double* val, long k0, long k1, const double* x) {
  double e = 0.0, o = 0.0;
  fourSums(
      k0, k1, [&](long k, double p) { return mad(val[k], x[col[k]], p); }, [](double a, double b) { return a + b; },
      e, o);
  return e + o;
}

// NV interleaved vectors with stride S in scalar arithmetic.
template <int NV, int S>
inline void scalarInterleaved(const int* col, const double* val, long k0, long k1, const double* x, double* sums) {
  using Sums = std::array<double, S>;
  auto term = [&](long k, Sums p) {
    const double* a = x + static_cast<std::size_t>(col[k]) * S;
    for (int c = 0; c < S; ++c) p[c] = mad(val[k], a[c], p[c]);
    return p;
  };
  auto join = [](Sums a, const Sums& b) {
    for (int c = 0; c < S; ++c) a[c] += b[c];
    return a;
  };
  Sums e{}, o{};
  fourSums(k0, k1, term, join, e, o);
  for (int c = 0; c < NV; ++c) sums[c] = e[c] + o[c];
}

#if defined(__FMA__)

// The row for one vector, sums 0, 1 in the lanes of one register, 2, 3 in the
// lanes of another.
inline double vectorised(const int* col, const double* val, long k0, long k1, const double* x) {
  auto pairTerm = [&](long k, __m128d h) {
    std::uint64_t q;  // col[k] in the low half, col[k + 1] in the high half
    std::memcpy(&q, col + k, sizeof q);
    const __m128d xx = _mm_loadh_pd(_mm_load_sd(x + std::uint32_t(q)), x + (q >> 32));
    return _mm_fmadd_pd(_mm_loadu_pd(val + k), xx, h);
  };
  __m128d h0 = _mm_setzero_pd(), h1 = _mm_setzero_pd();
  long k = k0;
  for (; k + 4 <= k1; k += 4) {
    h0 = pairTerm(k, h0);
    h1 = pairTerm(k + 2, h1);
  }
  if (k + 2 <= k1) {
    h0 = pairTerm(k, h0);
    k += 2;
  }
  h0 = _mm_add_pd(h0, h1);
  double e = _mm_cvtsd_f64(h0);
  const double o = _mm_cvtsd_f64(_mm_unpackhi_pd(h0, h0));
  if (k < k1) e = mad(val[k], x[col[k]], e);
  return e + o;
}

// Interleaved vectors with stride 4, the running sums in 256-bit registers;
// sums[c] for c < NV.
template <int NV>
inline void interleaved4(const int* col, const double* val, long k0, long k1, const double* x, double* sums) {
  auto term = [&](long k, __m256d p) {
    return _mm256_fmadd_pd(_mm256_broadcast_sd(val + k), _mm256_loadu_pd(x + static_cast<std::size_t>(col[k]) * 4), p);
  };
  __m256d e = _mm256_setzero_pd(), o = _mm256_setzero_pd();
  fourSums(k0, k1, term, [](__m256d a, __m256d b) { return _mm256_add_pd(a, b); }, e, o);
  alignas(32) double t[4];
  _mm256_store_pd(t, _mm256_add_pd(e, o));
  for (int c = 0; c < NV; ++c) sums[c] = t[c];
}

// Interleaved vectors with stride 8: each row term reads its eight entries from
// one 64-byte cache line. The running sums in one 512-bit register where the
// processor has them, else in two 256-bit halves; lane by lane the arithmetic
// is that of the scalar loop either way.
template <int NV>
inline void interleaved8(const int* col, const double* val, long k0, long k1, const double* x, double* sums) {
  alignas(64) double t[8];
#if defined(__AVX512F__)
  auto term = [&](long k, __m512d p) {
    return _mm512_fmadd_pd(_mm512_set1_pd(val[k]), _mm512_loadu_pd(x + static_cast<std::size_t>(col[k]) * 8), p);
  };
  __m512d e = _mm512_setzero_pd(), o = _mm512_setzero_pd();
  fourSums(k0, k1, term, [](__m512d a, __m512d b) { return _mm512_add_pd(a, b); }, e, o);
  _mm512_store_pd(t, _mm512_add_pd(e, o));
#else
  struct Halves {
    __m256d a, b;
  };
  auto term = [&](long k, Halves p) {
    const double* g = x + static_cast<std::size_t>(col[k]) * 8;
    const __m256d v = _mm256_broadcast_sd(val + k);
    return Halves{_mm256_fmadd_pd(v, _mm256_loadu_pd(g), p.a), _mm256_fmadd_pd(v, _mm256_loadu_pd(g + 4), p.b)};
  };
  auto join = [](Halves p, Halves q) { return Halves{_mm256_add_pd(p.a, q.a), _mm256_add_pd(p.b, q.b)}; };
  Halves e{_mm256_setzero_pd(), _mm256_setzero_pd()}, o = e;
  fourSums(k0, k1, term, join, e, o);
  _mm256_store_pd(t, _mm256_add_pd(e.a, o.a));
  _mm256_store_pd(t + 4, _mm256_add_pd(e.b, o.b));
#endif
  for (int c = 0; c < NV; ++c) sums[c] = t[c];
}

// Two interleaved vectors, the running sums in 128-bit registers.
inline void interleaved2(const int* col, const double* val, long k0, long k1, const double* x, double* sums) {
  auto term = [&](long k, __m128d p) {
    return _mm_fmadd_pd(_mm_set1_pd(val[k]), _mm_loadu_pd(x + static_cast<std::size_t>(col[k]) * 2), p);
  };
  __m128d e = _mm_setzero_pd(), o = _mm_setzero_pd();
  fourSums(k0, k1, term, [](__m128d a, __m128d b) { return _mm_add_pd(a, b); }, e, o);
  _mm_storeu_pd(sums, _mm_add_pd(e, o));
}

#endif

}  // namespace row_sums

// NV vectors stored interleaved: entry j of vector c at x[j * S + c] (S >= NV;
// padding lanes are summed and dropped). One row term then reads the NV entries
// it needs from one cache line instead of NV lines of NV separate vectors.
template <int NV, int S>
inline void rowSumsInterleaved(const int* col, const double* val, long k0, long k1, const double* x,
                               double* sums) {
  static_assert(S != 2 || NV == 2, "stride 2 serves two vectors: its kernel stores both sums");
#if defined(__FMA__)
  if constexpr (S == 8) {
    row_sums::interleaved8<NV>(col, val, k0, k1, x, sums);
    return;
  } else if constexpr (S == 4) {
    row_sums::interleaved4<NV>(col, val, k0, k1, x, sums);
    return;
  } else if constexpr (S == 2) {
    row_sums::interleaved2(col, val, k0, k1, x, sums);
    return;
  }
#endif
  row_sums::scalarInterleaved<NV, S>(col, val, k0, k1, x, sums);
}

inline double rowSum(const int* col, const double* val, long k0, long k1, const double* x) {
#if defined(__FMA__)
  return row_sums::vectorised(col, val, k0, k1, x);
#else
  return row_sums::scalar(col, val, k0, k1, x);
#endif
}
