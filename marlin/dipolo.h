// dipolo: the three spherical components of the electric-dipole operator between
// the determinant bases of an initial configuration atomoA and a final one atomoB.
//
// Element (j, i) of DipoliPlus (q = +1), DipoliMinus (q = -1) or DipoliZ (q = 0) is
// <db_j| r C1q |da_i>: radial dipole integral x reduced spectator overlap x
// (-1)^mb sqrt((2la+1)(2lb+1)) (lb 1 la; -mb q ma)(lb 1 la; 0 0 0). Rows are the
// determinants of atomoB, columns those of atomoA, and the matrices get that full
// shape even when trailing rows or columns are empty. Every linked pair adds one
// element, zero included, in the order subspace of A, subspace of B, i, j; the
// messages of the determinant algebra come out in that same order.
// Linked pairs are found through an index of atomoB's spectator sets, so the cost
// is O((nA + nB) nel log + linked pairs x nel^2), not O(nA nB).
// Throws IncompatibleConfigurations (grid mismatch before the matrices are
// cleared; different electron counts when there is at least one pair to examine).
#pragma once

#include "sparse/Sparsa3A.h"
#include "atomic/asfhfs.h"

void dipolo(const asfhfs& atomoA, const asfhfs& atomoB, Sparsa3A& DipoliPlus, Sparsa3A& DipoliMinus,
            Sparsa3A& DipoliZ);
