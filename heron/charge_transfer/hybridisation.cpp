/*
 * Builds the hopping operator of a representation in two steps: a projector on the orbitals of one
 * shell, then the electron transfers between metal and ligand weighted by it. The operators carry
 * no hopping strength. The names from hybridisationIrreps are the ones irrepProjector accepts for
 * d orbitals.
 */
#include "heron/charge_transfer/hybridisation.h"

#include <cmath>
#include <stdexcept>

namespace {

using Orbital = std::vector<double>;  // coefficients on |m>, index m + 2

// Momenta not listed stay at zero; m = -2 lands at index 0 and m = 2 at index 4.
Orbital dOrbital(std::initializer_list<std::pair<int, double>> terms) {
  Orbital o(5, 0.0);
  for (const auto& [m, c] : terms) o[m + 2] = c;
  return o;
}

// The real d orbitals spanning a representation, as combinations of |m>.
std::vector<Orbital> dOrbitals(const std::string& symmetry, const std::string& irrep) {
  const double h = 1.0 / std::sqrt(2.0);
  // The factor h normalises the two-term combinations, without which the products in
  // irrepProjector would not form a projector. The overall sign or phase of an orbital does not
  // matter there.
  const Orbital z2 = dOrbital({{0, 1.0}}), x2y2 = dOrbital({{2, h}, {-2, h}}), xy = dOrbital({{2, h}, {-2, -h}});
  const Orbital plus1 = dOrbital({{1, 1.0}}), minus1 = dOrbital({{-1, 1.0}});
  if (symmetry == "Oh" && irrep == "eg") return {z2, x2y2};
  if (symmetry == "Oh" && irrep == "t2g") return {plus1, minus1, xy};
  if (symmetry == "D4h" && irrep == "a1g") return {z2};
  if (symmetry == "D4h" && irrep == "b1g") return {x2y2};
  if (symmetry == "D4h" && irrep == "b2g") return {xy};
  if (symmetry == "D4h" && irrep == "eg") return {plus1, minus1};
  throw std::invalid_argument("no representation \"" + irrep + "\" of d orbitals in symmetry " + symmetry);
}

}  // namespace

// Any symmetry other than these two yields the single representation "".
std::vector<std::string> hybridisationIrreps(const std::string& symmetry) {
  if (symmetry == "Oh") return {"eg", "t2g"};
  if (symmetry == "D4h") return {"b1g", "a1g", "b2g", "eg"};
  return {""};
}

std::string hoppingKey(const std::string& irrep) { return irrep.empty() ? "V" : "V_" + irrep; }

std::vector<std::vector<double>> irrepProjector(const std::string& symmetry, const std::string& irrep, int l) {
  std::vector<std::vector<double>> P(2 * l + 1, std::vector<double>(2 * l + 1, 0.0));
  // The identity couples each orbital to its counterpart, for any l; the irrep name is not looked
  // at.
  if (symmetry == "spherical") {
    for (int i = 0; i <= 2 * l; ++i) P[i][i] = 1.0;
    return P;
  }
  if (l != 2) throw std::invalid_argument("the representations of " + symmetry + " are given for d orbitals only");
  // Sums the outer products of the orbitals. For b2g in D4h this gives 0.5 at (2,2) and (-2,-2),
  // and -0.5 at (2,-2) and (-2,2).
  for (const Orbital& o : dOrbitals(symmetry, irrep))
    for (int i = 0; i < 5; ++i)
      for (int j = 0; j < 5; ++j) P[i][j] += o[i] * o[j];
  return P;
}

OneBodyOperator hoppingOperator(const SpinOrbitalSet& set, int metal, int ligand,
                                const std::vector<std::vector<double>>& projector) {
  OneBodyOperator op(static_cast<int>(set.orbitals.size()));
  const ActiveSubshell& M = set.subshells[metal];
  const ActiveSubshell& L = set.subshells[ligand];
  const int l = M.l;
  for (int m = -l; m <= l; ++m)
    for (int mp = -l; mp <= l; ++mp) {
      const double p = projector[m + l][mp + l];
      // Elements no orbital touches are exactly zero, so the comparison drops them without a
      // tolerance.
      if (p == 0.0) continue;
      // Spin is the same on both sides, so hopping never flips it. Adding both directions with the
      // same real p keeps the operator symmetric.
      for (int spin : {-1, 1}) {
        const int d = set.find(M.n, l, m, spin), lig = set.find(L.n, L.l, mp, spin);
        op.add(d, lig, p);
        op.add(lig, d, p);
      }
    }
  return op;
}
