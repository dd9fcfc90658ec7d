// DETERMINANTE: one Slater determinant, its ordered spin-orbitals and sign factor
// (the state it stands for is written down in canonical_order.h), with its total
// spin and orbital projections computed once at construction (O(nel); only
// std::bad_alloc is thrown). getlevel(i) checks nothing: 0 <= i < getnel().
#pragma once

#include <utility>
#include <vector>

#include "atomic/LIVELLO.h"

class DETERMINANTE {
public:
  DETERMINANTE() = default;

  // A determinant with sign factor `segno` (+1 or -1) and the levels in the given
  // order. preSz and preMz get the total spin projection (in units of hbar, each
  // level carrying sz/2) and the total orbital projection.
  DETERMINANTE(int segno, std::vector<LIVELLO> levels)
      : nel(static_cast<int>(levels.size())), livello(std::move(levels)), segno(segno) {
    for (const LIVELLO& a : livello) {
      preSz += 0.5 * a.sz;
      preMz += a.mz;
    }
  }

  int getnel() const { return nel; }
  const LIVELLO& getlevel(int i) const { return livello[static_cast<std::size_t>(i)]; }
  int getsegno() const { return segno; }

private:
  int nel = 0;
  std::vector<LIVELLO> livello;
  std::vector<int> tavola;  // lookup table of other uses of the record; unused here
  int segno = 1;

public:
  double preSz = 0.0;
  double preMz = 0.0;
};
