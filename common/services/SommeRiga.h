// SommeRiga: the dot product of one compressed row with a vector, or with NV
// vectors stored interleaved,
//   sum over k in [k0, k1) of val[k] * x[col[k]]   (sommeRiga),
//   sums[c] = sum over k of val[k] * x[col[k] * S + c],  c < NV   (sommeRigaIntrecciata),
// the kernels of every sparse product. Cost: (k1 - k0) * NV multiply-adds; the
// row's indices and values are read once for all NV vectors.
//
// The terms go into two running sums, even positions of the row into one, odd
// positions into the other (an odd last term into the first), and the two are
// added at the end. Both kernels keep this order, so a vector gets the same bits
// alone or in a block.
//
// For a single vector on a processor with fused multiply-add the two sums are
// the lanes of one 128-bit register: the two column indices come in one 64-bit
// load and the two vector entries are loaded into the register's halves, which
// saves a third of the loads of the scalar loop (hardware gathers issue one load
// per lane and cost more). For interleaved vectors with stride 2 or 4 the S
// entries of a row term are one 128- or 256-bit register: one load and one
// multiply-add per term for all the vectors, lane by lane the same arithmetic as
// the scalar loop (at dimension 2*10^6 a block of four then costs about 2.3
// products of one vector, against 2.5 with scalar multiply-adds).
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

// The row for one vector in scalar arithmetic.
inline double scalare(const int* col, const double* val, long k0, long k1, const double* x) {
  double p0 = 0.0, p1 = 0.0;
  long k = k0;
  for (; k + 2 <= k1; k += 2) {
    p0 = mad(val[k], x[col[k]], p0);
    p1 = mad(val[k + 1], x[col[k + 1]], p1);
  }
  if (k < k1) p0 = mad(val[k], x[col[k]], p0);
  return p0 + p1;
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

// The row's terms k0 .. k1 - 1 into the two running sums: p0 = termine(k, p0)
// for even positions (and an odd last term), p1 for odd ones.
template <class R, class Termine>
inline void pariDispari(long k0, long k1, Termine termine, R& p0, R& p1) {
  long k = k0;
  for (; k + 2 <= k1; k += 2) {
    p0 = termine(k, p0);
    p1 = termine(k + 1, p1);
  }
  if (k < k1) p0 = termine(k, p0);
}

// Interleaved vectors with stride 4, the two running sums in two 256-bit
// registers; sums[c] for c < NV.
template <int NV>
inline void intrecciata4(const int* col, const double* val, long k0, long k1, const double* x, double* sums) {
  auto termine = [&](long k, __m256d p) {
    return _mm256_fmadd_pd(_mm256_broadcast_sd(val + k), _mm256_loadu_pd(x + static_cast<std::size_t>(col[k]) * 4), p);
  };
  __m256d p0 = _mm256_setzero_pd(), p1 = _mm256_setzero_pd();
  pariDispari(k0, k1, termine, p0, p1);
  alignas(32) double t[4];
  _mm256_store_pd(t, _mm256_add_pd(p0, p1));
  for (int c = 0; c < NV; ++c) sums[c] = t[c];
}

// Two interleaved vectors, the two running sums in two 128-bit registers.
inline void intrecciata2(const int* col, const double* val, long k0, long k1, const double* x, double* sums) {
  auto termine = [&](long k, __m128d p) {
    return _mm_fmadd_pd(_mm_set1_pd(val[k]), _mm_loadu_pd(x + static_cast<std::size_t>(col[k]) * 2), p);
  };
  __m128d p0 = _mm_setzero_pd(), p1 = _mm_setzero_pd();
  pariDispari(k0, k1, termine, p0, p1);
  _mm_storeu_pd(sums, _mm_add_pd(p0, p1));
}

#endif

}  // namespace somme_riga

// NV vectors stored interleaved: entry j of vector c at x[j * S + c] (S >= NV;
// padding lanes are summed and dropped). One row term then reads the NV entries
// it needs from one cache line instead of NV lines of NV separate vectors.
template <int NV, int S>
inline void sommeRigaIntrecciata(const int* col, const double* val, long k0, long k1, const double* x,
                                 double* sums) {
#if defined(__FMA__)
  if constexpr (S == 4) {
    somme_riga::intrecciata4<NV>(col, val, k0, k1, x, sums);
    return;
  } else if constexpr (S == 2) {
    somme_riga::intrecciata2(col, val, k0, k1, x, sums);
    return;
  }
#endif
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

inline double sommeRiga(const int* col, const double* val, long k0, long k1, const double* x) {
#if defined(__FMA__)
  return somme_riga::vettoriale(col, val, k0, k1, x);
#else
  return somme_riga::scalare(col, val, k0, k1, x);
#endif
}
