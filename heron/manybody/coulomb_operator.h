// The Coulomb repulsion among active electrons, split into one operator per
// Slater integral so that each can be weighted on its own.
//
// Between spin-orbitals p, q, r, s of subshells A, B (electron 1 goes r -> p,
// electron 2 goes s -> q):
//   <pq|1/r12|rs> = d(sp, sr) d(sq, ss) sum_k c^k(lp mp; lr mr) c^k(ls ms; lq mq) R^k,
// where R^k = F^k(A, B) when p, r lie in A and q, s in B, and R^k = G^k(A, B) when
// the subshells cross (p, s in one, q, r in the other, A != B). The operator of one
// integral keeps only the part multiplying it, with the integral set to 1, so that
// the Coulomb Hamiltonian is the sum of these operators times their integrals.
#pragma once

#include <string>

#include "heron/manybody/second_quantized.h"
#include "heron/atom/spin_orbitals.h"

struct SlaterIntegral {
  char kind;  // 'F' (direct) or 'G' (exchange)
  int k;
  int a, b;   // active subshell indices, a <= b; a < b for 'G'
};

// The conventional name, e.g. "F2(3d,3d)" or "G1(2p,3d)".
std::string slaterIntegralName(const SlaterIntegral& integral, const SpinOrbitalSet& set);

// The two-body operator multiplying `integral`. Cost O(orbitals^4).
TwoBodyOperator coulombOperator(const SlaterIntegral& integral, const SpinOrbitalSet& set);
