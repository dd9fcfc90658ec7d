/*
 * Multiplies a compressed-row matrix by several vectors, each with its own factor and shift, and
 * can also return input-output dot products. Vectors are cut into groups of up to four, whose size
 * becomes a template argument so that the inner loops have a fixed length. For each group a
 * parallel region splits the rows between threads, which write disjoint parts of the outputs and
 * merge their private dot products one at a time.
 */
#include "ProdottoRighe.h"

#include <omp.h>

#include <algorithm>
#include <type_traits>

#include "SommeRiga.h"

namespace {

// First row of part t of nt, parts balanced by stored entries plus one per row.
long primaRiga(const long* ptr, long R, int t, int nt) {
  if (t >= nt) return R;
  const long obiettivo = long((double(ptr[R]) + double(R)) * t / nt);
  long lo = 0, hi = R;
  // ptr[m] + m rises strictly with m, so bisection finds the first row reaching the target. With
  // ptr = {0, 4, 5, 6} and three parts the load is 9; part 1 has target 3 and starts at row 1,
  // since row 0 alone weighs 5.
  while (lo < hi) {
    long m = lo + (hi - lo) / 2;
    if (ptr[m] + m < obiettivo) lo = m + 1;
    else hi = m;
  }
  return lo;
}

// Rows r0..r1-1 of the block product for NV vectors; with DOTS, adds
// in[c] . out[c] over these rows to dots[c]. Rows from `diag` on have no
// diagonal, hence no shift and no share in the dot products.
template <int NV, bool DOTS>
void righeBlocco(const long* ptr, const int* col, const double* val, long r0, long r1, double* const* out,
                 const double* const* in, const double* fattore, const double* spostamento, long diag,
                 double* dots) {
  // The clamp leaves the first loop empty when diag is below r0 and the second when it is above
  // r1.
  const long fine = std::clamp(diag, r0, r1);
  double d[NV] = {};
  double s[NV];
  for (long i = r0; i < fine; ++i) {
    sommeRiga<NV>(col, val, ptr[i], ptr[i + 1], in, s);
    for (int c = 0; c < NV; ++c) {
      double o = fattore[c] * s[c];
      o += spostamento[c] * in[c][i];
      out[c][i] = o;
      if (DOTS) d[c] += o * in[c][i];
    }
  }
  for (long i = fine; i < r1; ++i) {
    sommeRiga<NV>(col, val, ptr[i], ptr[i + 1], in, s);
    for (int c = 0; c < NV; ++c) out[c][i] = fattore[c] * s[c];
  }
  if (DOTS)
    for (int c = 0; c < NV; ++c) dots[c] += d[c];
}

template <int NV>
void bloccoFisso(const long* ptr, const int* col, const double* val, long R, int nt, double* const* out,
                 const double* const* in, const double* fattore, const double* spostamento, long diag,
                 double* dots) {
  double totale[NV] = {};
#pragma omp parallel num_threads(nt) if (nt > 1)
  {
    const int t = omp_get_thread_num(), n = omp_get_num_threads();
    // Uses the actual team size n, which may be below nt; neighbouring ranges share a boundary, so
    // no row is lost or done twice.
    const long r0 = primaRiga(ptr, R, t, n), r1 = primaRiga(ptr, R, t + 1, n);
    double parte[NV] = {};
    if (dots) righeBlocco<NV, true>(ptr, col, val, r0, r1, out, in, fattore, spostamento, diag, parte);
    else righeBlocco<NV, false>(ptr, col, val, r0, r1, out, in, fattore, spostamento, diag, parte);
#pragma omp critical
    for (int c = 0; c < NV; ++c) totale[c] += parte[c];
  }
  if (dots)
    for (int c = 0; c < NV; ++c) dots[c] = totale[c];
}

}  // namespace

void prodottoRighe(const RigheCompresse& m, int nt, double* const* out, const double* const* in,
                   const double* fattore, const double* spostamento, int nv, long diag, double* dots) {
  for (int c = 0; c < nv; c += 4) {
    const int k = std::min(4, nv - c);
    auto gruppo = [&](auto conta) {
      bloccoFisso<decltype(conta)::value>(m.ptr, m.col, m.val, m.rows, nt, out + c, in + c, fattore + c,
                                         spostamento + c, diag, dots ? dots + c : nullptr);
    };
    if (k == 1) gruppo(std::integral_constant<int, 1>());
    else if (k == 2) gruppo(std::integral_constant<int, 2>());
    else if (k == 3) gruppo(std::integral_constant<int, 3>());
    else gruppo(std::integral_constant<int, 4>());
  }
}
