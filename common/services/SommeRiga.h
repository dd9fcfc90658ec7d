// SommeRiga: the dot products of one compressed row with NV vectors,
//   sums[c] = sum over k in [k0, k1) of val[k] * in[c][col[k]],   c < NV,
// the kernel of every sparse product. Cost: (k1 - k0) * NV multiply-adds; the
// row's indices and values are read once for all NV vectors.
//
// The terms go into two running sums, even positions of the row into one, odd
// positions into the other (an odd last term into the first), and the two are
// added at the end. This order is fixed by the row alone, never by NV, so a
// vector gets the same bits whichever group of vectors it is multiplied with.
//
// For a single vector on a processor with fused multiply-add the two sums are
// the lanes of one 128-bit register: the two column indices come in one 64-bit
// load and the two vector entries are loaded into the register's halves, which
// saves a third of the loads of the scalar loop (hardware gathers issue one load
// per lane and cost more). For several vectors the scalar form, which shares
// each index and value among the vectors, is faster.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__FMA__)
#include <immintrin.h>
#endif

namespace somme_riga {

// a * b + c, rounded once where the processor has fused multiply-add, so that
// the scalar and the vector forms round alike.
inline double mad(double a, double b, double c) {
#if defined(__FMA__)
  return std::fma(a, b, c);
#else
  return a * b + c;
#endif
}

template <int NV>
inline void scalare(const int* col, const double* val, long k0, long k1, const double* const* in, double* sums) {
  double p0[NV] = {}, p1[NV] = {};
  long k = k0;
  for (; k + 2 <= k1; k += 2) {
    const double v0 = val[k], v1 = val[k + 1];
    const int j0 = col[k], j1 = col[k + 1];
    for (int c = 0; c < NV; ++c) {
      p0[c] = mad(v0, in[c][j0], p0[c]);
      p1[c] = mad(v1, in[c][j1], p1[c]);
    }
  }
  if (k < k1)
    for (int c = 0; c < NV; ++c) p0[c] = mad(val[k], in[c][col[k]], p0[c]);
  for (int c = 0; c < NV; ++c) sums[c] = p0[c] + p1[c];
}

#if defined(__FMA__)

// The row for one vector, the two sums in the lanes of one register.
inline double vettoriale(const int* col, const double* val, long k0, long k1, const double* x) {
  __m128d h = _mm_setzero_pd();
  long k = k0;
  for (; k + 2 <= k1; k += 2) {
    std::uint64_t q;  // col[k] in the low half, col[k + 1] in the high half
    std::memcpy(&q, col + k, sizeof q);
    const __m128d xx = _mm_loadh_pd(_mm_load_sd(x + std::uint32_t(q)), x + (q >> 32));
    h = _mm_fmadd_pd(_mm_loadu_pd(val + k), xx, h);
  }
  double pari = _mm_cvtsd_f64(h);
  const double dispari = _mm_cvtsd_f64(_mm_unpackhi_pd(h, h));
  if (k < k1) pari = mad(val[k], x[col[k]], pari);
  return pari + dispari;
}

#endif

}  // namespace somme_riga

// The same sums for NV vectors stored interleaved: entry j of vector c at
// x[j * S + c] (S >= NV). One row term then reads the NV entries it needs from
// one place, a single cache line, instead of NV lines of NV separate vectors.
// Same order of additions as sommeRiga, hence the same bits.
template <int NV, int S>
inline void sommeRigaIntrecciata(const int* col, const double* val, long k0, long k1, const double* x,
                                 double* sums) {
  using somme_riga::mad;
  double p0[S] = {}, p1[S] = {};
  long k = k0;
  for (; k + 2 <= k1; k += 2) {
    const double v0 = val[k], v1 = val[k + 1];
    const double* a = x + static_cast<std::size_t>(col[k]) * S;
    const double* b = x + static_cast<std::size_t>(col[k + 1]) * S;
    for (int c = 0; c < S; ++c) {
      p0[c] = mad(v0, a[c], p0[c]);
      p1[c] = mad(v1, b[c], p1[c]);
    }
  }
  if (k < k1) {
    const double* a = x + static_cast<std::size_t>(col[k]) * S;
    for (int c = 0; c < S; ++c) p0[c] = mad(val[k], a[c], p0[c]);
  }
  for (int c = 0; c < NV; ++c) sums[c] = p0[c] + p1[c];
}

template <int NV>
inline void sommeRiga(const int* col, const double* val, long k0, long k1, const double* const* in,
                      double* sums) {
#if defined(__FMA__)
  if constexpr (NV == 1) {
    sums[0] = somme_riga::vettoriale(col, val, k0, k1, in[0]);
    return;
  }
#endif
  somme_riga::scalare<NV>(col, val, k0, k1, in, sums);
}
