// SommeRiga: the dot products of one compressed row with NV vectors,
//   sums[c] = sum over k in [k0, k1) of val[k] * in[c][col[k]],   c < NV,
// the kernel of every sparse product. Cost: (k1 - k0) * NV multiply-adds; the
// row's indices and values are read once for all NV vectors.
//
// The terms are added in an order fixed by the row alone, never by NV, so a
// vector gets the same bits whichever group of vectors it is multiplied with.
//
// The row goes eight terms at a time into eight running sums (then four, two
// and one term at the end). With AVX2 and FMA, for a single vector, those
// sums are two four-wide registers and the entries of in[c] are fetched by
// ordinary loads paired into vectors, two column indices per 64-bit load (on
// current processors a hardware gather issues one load per lane anyway and
// costs more); this needs about half the loads of the scalar loop. For two
// or more vectors, or without AVX2, the same sums are kept in scalars.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__AVX2__) && defined(__FMA__)
#include <immintrin.h>
#endif

namespace somme_riga {

// a * b + c, rounded once where the processor has fused multiply-add, so that
// the scalar and the vector forms of the kernel round alike.
inline double mad(double a, double b, double c) {
#if defined(__FMA__)
  return std::fma(a, b, c);
#else
  return a * b + c;
#endif
}

// The row in scalar arithmetic, in the order of the vector form below: eight
// lanes p[u] take the terms k0 + 8m + u, then four lanes one block of four, and
// the lanes are folded as (p0 + p2) + (p4 + p6) and (p1 + p3) + (p5 + p7)
// (after one more term on each side), added, and the last odd term added.
template <int NV>
inline void scalare(const int* col, const double* val, long k0, long k1, const double* const* in, double* sums) {
  double p[NV][8] = {};
  long k = k0;
  for (; k + 8 <= k1; k += 8)
    for (int u = 0; u < 8; ++u) {
      const double v = val[k + u];
      const int j = col[k + u];
      for (int c = 0; c < NV; ++c) p[c][u] = mad(v, in[c][j], p[c][u]);
    }
  if (k + 4 <= k1) {
    for (int u = 0; u < 4; ++u) {
      const double v = val[k + u];
      const int j = col[k + u];
      for (int c = 0; c < NV; ++c) p[c][u] = mad(v, in[c][j], p[c][u]);
    }
    k += 4;
  }
  const bool coppia = k + 2 <= k1, ultimo = (k1 - k) % 2 == 1;
  for (int c = 0; c < NV; ++c) {
    double h0 = p[c][0] + p[c][2], h1 = p[c][1] + p[c][3];
    double g0 = p[c][4] + p[c][6], g1 = p[c][5] + p[c][7];
    if (coppia) {
      g0 = mad(val[k], in[c][col[k]], g0);
      g1 = mad(val[k + 1], in[c][col[k + 1]], g1);
    }
    double s = (h0 + g0) + (h1 + g1);
    if (ultimo) s = mad(val[k1 - 1], in[c][col[k1 - 1]], s);
    sums[c] = s;
  }
}

#if defined(__AVX2__) && defined(__FMA__)

// (x[c[0]], x[c[1]]) from one 64-bit load of the two indices.
inline __m128d coppia(const double* x, const int* c) {
  std::uint64_t q;
  std::memcpy(&q, c, sizeof q);
  return _mm_loadh_pd(_mm_load_sd(x + std::uint32_t(q)), x + (q >> 32));
}

// (x[c[0]], ..., x[c[3]]).
inline __m256d quattro(const double* x, const int* c) {
  return _mm256_insertf128_pd(_mm256_castpd128_pd256(coppia(x, c)), coppia(x, c + 2), 1);
}

inline __m128d meta(__m256d a) { return _mm_add_pd(_mm256_castpd256_pd128(a), _mm256_extractf128_pd(a, 1)); }

// The vector form.
template <int NV>
inline void vettoriale(const int* col, const double* val, long k0, long k1, const double* const* in,
                       double* sums) {
  __m256d a0[NV], a1[NV];
  for (int c = 0; c < NV; ++c) a0[c] = a1[c] = _mm256_setzero_pd();
  long k = k0;
  for (; k + 8 <= k1; k += 8) {
    const __m256d v0 = _mm256_loadu_pd(val + k), v1 = _mm256_loadu_pd(val + k + 4);
    for (int c = 0; c < NV; ++c) {
      a0[c] = _mm256_fmadd_pd(v0, quattro(in[c], col + k), a0[c]);
      a1[c] = _mm256_fmadd_pd(v1, quattro(in[c], col + k + 4), a1[c]);
    }
  }
  if (k + 4 <= k1) {
    const __m256d v0 = _mm256_loadu_pd(val + k);
    for (int c = 0; c < NV; ++c) a0[c] = _mm256_fmadd_pd(v0, quattro(in[c], col + k), a0[c]);
    k += 4;
  }
  __m128d h0[NV], h1[NV];
  for (int c = 0; c < NV; ++c) {
    h0[c] = meta(a0[c]);
    h1[c] = meta(a1[c]);
  }
  if (k + 2 <= k1) {
    const __m128d v = _mm_loadu_pd(val + k);
    for (int c = 0; c < NV; ++c) h1[c] = _mm_fmadd_pd(v, coppia(in[c], col + k), h1[c]);
    k += 2;
  }
  for (int c = 0; c < NV; ++c) {
    const __m128d h = _mm_add_pd(h0[c], h1[c]);
    __m128d s = _mm_add_sd(h, _mm_unpackhi_pd(h, h));
    if (k < k1) s = _mm_fmadd_sd(_mm_load_sd(val + k), _mm_load_sd(in[c] + col[k]), s);
    sums[c] = _mm_cvtsd_f64(s);
  }
}

#endif

}  // namespace somme_riga

template <int NV>
inline void sommeRiga(const int* col, const double* val, long k0, long k1, const double* const* in,
                      double* sums) {
#if defined(__AVX2__) && defined(__FMA__)
  // Paired loads pay off for one vector; for several, the shuffles that pair
  // them cost more than the scalar form, which shares each index and value
  // among the vectors.
  if constexpr (NV == 1) {
    somme_riga::vettoriale<NV>(col, val, k0, k1, in, sums);
    return;
  }
#endif
  somme_riga::scalare<NV>(col, val, k0, k1, in, sums);
}
