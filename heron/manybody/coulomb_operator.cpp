/*
 * Builds the antisymmetrised two-body operator that one Slater integral multiplies. For ordered
 * pairs r < s and p < q, coulombOperator takes a direct minus an exchanged element from
 * coulombElement, which applies the spin, ml and subshell selection rules before any Gaunt
 * coefficient. Non-zero values are stored under the pair (r, s) they act on.
 */
#include "heron/manybody/coulomb_operator.h"

#include "heron/manybody/gaunt.h"
#include "heron/atom/subshell_name.h"

std::string slaterIntegralName(const SlaterIntegral& integral, const SpinOrbitalSet& set) {
  const ActiveSubshell& A = set.subshells[integral.a];
  const ActiveSubshell& B = set.subshells[integral.b];
  return std::string(1, integral.kind) + std::to_string(integral.k) + "(" + subshellName(A.n, A.l) + "," +
         subshellName(B.n, B.l) + ")";
}

namespace {

// The radial factor of <pq|rs> that belongs to `integral`: 1 when (sub p, sub q,
// sub r, sub s) is one of its subshell patterns, else 0.
bool radialMatches(const SlaterIntegral& I, int sp, int sq, int sr, int ss) {
  if (I.kind == 'F') {
    const bool direct = (sp == sr && sq == ss);
    return direct && ((sp == I.a && sq == I.b) || (sp == I.b && sq == I.a));
  }
  // With sp == sq the direct and crossed patterns coincide, and such elements are counted under F
  // alone.
  const bool crossed = (sp == ss && sq == sr && sp != sq);
  return crossed && ((sp == I.a && sq == I.b) || (sp == I.b && sq == I.a));
}

// <pq|1/r12|rs> restricted to the integral's multipole k and subshell pattern.
double coulombElement(const SlaterIntegral& I, const SpinOrbitalSet& set, int p, int q, int r, int s) {
  const SpinOrbital &P = set.orbitals[p], &Q = set.orbitals[q], &R = set.orbitals[r], &S = set.orbitals[s];
  if (P.spin != R.spin || Q.spin != S.spin || P.ml + Q.ml != R.ml + S.ml) return 0.0;
  if (!radialMatches(I, set.subshellOf[p], set.subshellOf[q], set.subshellOf[r], set.subshellOf[s])) return 0.0;
  // The second factor takes S before Q: swapping its two orbitals would change the sign whenever
  // their ml differ by an odd number.
  return gauntCk(I.k, P.l, P.ml, R.l, R.ml) * gauntCk(I.k, S.l, S.ml, Q.l, Q.ml);
}

}  // namespace

TwoBodyOperator coulombOperator(const SlaterIntegral& integral, const SpinOrbitalSet& set) {
  const int M = static_cast<int>(set.orbitals.size());
  TwoBodyOperator op(M);
  for (int r = 0; r < M; ++r)
    for (int s = r + 1; s < M; ++s)
      for (int p = 0; p < M; ++p)
        for (int q = p + 1; q < M; ++q) {
          // For antiparallel p and q, spin conservation leaves at most one of the two elements;
          // for parallel spins both can contribute.
          const double v = coulombElement(integral, set, p, q, r, s) - coulombElement(integral, set, p, q, s, r);
          if (v != 0.0) op.byPair[op.pairIndex(r, s)].push_back({p, q, v});
        }
  return op;
}
