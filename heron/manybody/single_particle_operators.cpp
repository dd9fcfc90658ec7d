/*
 * Builds one-body operators as lists of elements between the spin-orbitals of a SpinOrbitalSet,
 * which fillMatrix can turn into matrices over determinants. The functions share no state: each
 * starts from an empty operator sized to the whole set, finds its indices by quantum numbers or
 * from the subshell's range, and adds elements. OneBodyOperator::add stores one direction, so
 * off-diagonal elements are entered as both (p, q) and (q, p) to keep the operator symmetric.
 */
#include "heron/manybody/single_particle_operators.h"

#include <cmath>
#include <stdexcept>

OneBodyOperator spinOrbitOperator(const SpinOrbitalSet& set, int shell) {
  OneBodyOperator op(static_cast<int>(set.orbitals.size()));
  const ActiveSubshell& A = set.subshells[shell];
  const int l = A.l;
  for (int ml = -l; ml <= l; ++ml)
    for (int spin : {-1, 1}) {
      const int q = set.find(A.n, l, ml, spin);
      // spin is +-1, twice sz, hence the factor 0.5: ml = 2 with spin -1 gives -1.
      op.add(q, q, 0.5 * ml * spin);  // lz sz
    }
  // (l+ s- + l- s+) / 2 couples (m, up) and (m + 1, down) with sqrt(l(l+1) - m(m+1)) / 2.
  for (int ml = -l; ml < l; ++ml) {
    const double v = 0.5 * std::sqrt(static_cast<double>(l * (l + 1) - ml * (ml + 1)));
    const int up = set.find(A.n, l, ml, 1), down = set.find(A.n, l, ml + 1, -1);
    op.add(down, up, v);
    op.add(up, down, v);
  }
  return op;
}

OneBodyOperator crystalFieldOperator(const SpinOrbitalSet& set, int shell, const CrystalField& cf) {
  const ActiveSubshell& A = set.subshells[shell];
  if (A.l != 2) throw std::invalid_argument("the crystal field acts on a d subshell only");
  const double Dq = cf.tenDq / 10.0;
  // Without the tetragonal flag, Ds and Dt are ignored even if they were set.
  const double Ds = cf.tetragonal ? cf.Ds : 0.0, Dt = cf.tetragonal ? cf.Dt : 0.0;
  const double diagonal[5] = {Dq + 2 * Ds - Dt, -4 * Dq - Ds + 4 * Dt, 6 * Dq - 2 * Ds - 6 * Dt,
                              -4 * Dq - Ds + 4 * Dt, Dq + 2 * Ds - Dt};
  OneBodyOperator op(static_cast<int>(set.orbitals.size()));
  for (int spin : {-1, 1}) {
    for (int ml = -2; ml <= 2; ++ml) {
      const int q = set.find(A.n, 2, ml, spin);
      op.add(q, q, diagonal[ml + 2]);
    }
    // With tenDq = 1 and no tetragonal part, the +-2 block has 0.1 on the diagonal and 0.5 beside
    // it, so its levels are 0.6 and -0.4, ten Dq apart.
    const int plus2 = set.find(A.n, 2, 2, spin), minus2 = set.find(A.n, 2, -2, spin);
    op.add(plus2, minus2, 5 * Dq);
    op.add(minus2, plus2, 5 * Dq);
  }
  return op;
}

OneBodyOperator exchangeFieldOperator(const SpinOrbitalSet& set, int shell) {
  OneBodyOperator op(static_cast<int>(set.orbitals.size()));
  const ActiveSubshell& A = set.subshells[shell];
  for (int q = A.first; q < A.first + A.count(); ++q) op.add(q, q, set.orbitals[q].spin);
  return op;
}

OneBodyOperator zeemanOperator(const SpinOrbitalSet& set, double z, double x) {
  OneBodyOperator op(static_cast<int>(set.orbitals.size()));
  for (int q = 0; q < static_cast<int>(set.orbitals.size()); ++q)
    if (!set.subshells[set.subshellOf[q]].ligand) op.add(q, q, z * (set.orbitals[q].ml + set.orbitals[q].spin));
  if (x == 0.0) return op;
  for (const ActiveSubshell& A : set.subshells) {
    if (A.ligand) continue;
    const int l = A.l;
    for (int ml = -l; ml <= l; ++ml) {
      const int down = set.find(A.n, l, ml, -1), up = set.find(A.n, l, ml, 1);
      op.add(up, down, x);
      op.add(down, up, x);
      // The top ml still gets its spin flip above, but has no ml + 1 to couple to.
      if (ml == l) continue;
      const double v = 0.5 * x * std::sqrt(static_cast<double>(l * (l + 1) - ml * (ml + 1)));
      for (int spin : {-1, 1}) {
        const int p = set.find(A.n, l, ml + 1, spin), q = set.find(A.n, l, ml, spin);
        op.add(p, q, v);
        op.add(q, p, v);
      }
    }
  }
  return op;
}
