// dipolo: the three spherical components of the electric-dipole operator between
// the determinant bases of an initial configuration atomoA and a final one atomoB.
//
// Element (j, i) of DipoliPlus (q = +1), DipoliMinus (q = -1) or DipoliZ (q = 0) is
// <db_j| r C1q |da_i>: radial dipole integral x reduced spectator overlap x
// (-1)^mb sqrt((2la+1)(2lb+1)) (lb 1 la; -mb q ma)(lb 1 la; 0 0 0). Rows are the
// determinants of atomoB, columns those of atomoA, and the matrices are cleared
// first and get that full shape even when trailing rows or columns are empty.
// Every linked pair adds one element, zero included, in the order subspace of A,
// subspace of B, i, j; the messages of the determinant algebra
// (marlin/determinant_algebra.h) go to `out` in that same order.
// Requires both records filled (serializza or setRadial/setDeterminants), with
// every (n, l) of their spin-orbitals in num_orbitale (outside, the bounds check
// aborts). Throws IncompatibleConfigurations (grid mismatch before the matrices
// are cleared; different electron counts when there is at least one pair to
// examine) and std::bad_alloc.
// Linked pairs are found through an index of atomoB's spectator sets
// (marlin/linked_pairs.h), so the cost is O((nA + nB) nel log + linked pairs x
// nel^2), not O(nA nB), plus the overlaps of all radial states, O(states^2 grid).
#pragma once

#include <iostream>

#include "sparse/Sparsa3A.h"
#include "atomic/asfhfs.h"

void dipolo(const asfhfs& atomoA, const asfhfs& atomoB, Sparsa3A& DipoliPlus, Sparsa3A& DipoliMinus,
            Sparsa3A& DipoliZ, std::ostream& out = std::cout);
