// One- and two-body operators in second quantisation over the canonical
// spin-orbitals, and their matrices in a determinant basis.
//
// A one-body operator is sum over (p, q) of h_pq a+_p a_q; a two-body operator is
// sum over p < q, r < s of V_pq,rs a+_p a+_q a_s a_r with the antisymmetrised
// element V_pq,rs = <pq|v|rs> - <pq|v|sr>. Applied determinant by determinant:
// for each column, the images are summed in a dense scratch row and the non-zero
// ones added to the sparse matrix, so each position is stored once.
#pragma once

#include <cstdint>
#include <vector>

#include "sparse/Sparsa3A.h"
#include "heron/manybody/determinant_basis.h"

struct OneBodyOperator {
  int orbitals = 0;
  // For each annihilated spin-orbital q, the pairs (p, h_pq) with h_pq != 0.
  std::vector<std::vector<std::pair<int, double>>> byColumn;

  explicit OneBodyOperator(int nOrbitals) : orbitals(nOrbitals), byColumn(nOrbitals) {}
  void add(int p, int q, double h) {
    if (h != 0.0) byColumn[q].push_back({p, h});
  }
};

struct TwoBodyOperator {
  int orbitals = 0;
  // For each annihilated pair r < s (index pairIndex(r, s)), the created pairs
  // p < q with V_pq,rs != 0.
  struct Target {
    int p, q;
    double v;
  };
  std::vector<std::vector<Target>> byPair;

  explicit TwoBodyOperator(int nOrbitals)
      : orbitals(nOrbitals), byPair(static_cast<std::size_t>(nOrbitals) * nOrbitals) {}
  int pairIndex(int r, int s) const { return r * orbitals + s; }
};

// H(i, j) = <det i| operator |det j> for every determinant j of the basis. The
// basis must be closed under the operator (an image outside it throws
// std::logic_error). Cost O(dim * electrons * terms per spin-orbital).
void fillMatrix(const OneBodyOperator& op, const DeterminantBasis& basis, Sparsa3A& H);

// The operator projected onto the basis: images outside it are dropped (the
// hopping out of the last configuration kept, into one with a ligand hole more).
// Cost as above.
void fillProjectedMatrix(const OneBodyOperator& op, const DeterminantBasis& basis, Sparsa3A& H);

// The same for a two-body operator. Cost O(dim * electrons^2 * targets per pair).
void fillMatrix(const TwoBodyOperator& op, const DeterminantBasis& basis, Sparsa3A& H);
