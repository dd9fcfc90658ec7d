// Determinant algebra of one dipole transition between two Slater determinants of
// two configurations with non-orthogonal orbital sets (the state of a determinant
// is written down in canonical_order.h).
#pragma once

#include <iostream>

#include "atomic/DETERMINANTE.h"
#include "linalg/uMatrix.h"

// Returns 1 when db differs from da by exactly one spin-orbital with equal total
// spin projection, total orbital projections within one unit, departing and
// arriving l differing by one, their mz by at most one and their spin equal; 0
// otherwise. Prints " problema subrck\n" (mz jump > 1) or " problema jriciek\n"
// (spin flip) on `out` when the pair differs in one spin-orbital with
// |delta l| = 1 but breaks those rules.
// On 1: dep = position in da of the departing spin-orbital, fin = position in db of
// the arriving one, Dmz = mz(arriving) - mz(departing), la and lb their l, ma the
// departing mz; corrispondenze[0][k], corrispondenze[1][k] (k < nel - 1) are the
// 1-based positions in da and db of the k-th matched spectator pair, both with the
// sign of its block (+ for the first block, alternating), a block being a run of
// pairs of one symmetry class (l, mz, sz). Requires both arrays to hold at least
// nel ints. Throws only std::bad_alloc. Cost O(nel^2) per matching pass.
int transizionedipolare(const DETERMINANTE& da, const DETERMINANTE& db, int& dep, int& fin,
                        int* const corrispondenze[2], int& Dmz, int& la, int& lb, int& ma,
                        std::ostream& out = std::cout);

// The scalar product of da without its departing spin-orbital and db without its
// arriving one: the product over blocks of the overlap determinant of the block
// (entries ricoprimento(Anumorb(n, l), Bnumorb(n', l'))), times the permutation
// signs that bring each departing spin-orbital last, times both sign factors.
// Prints " res est <value>\n" on `out` when the running product falls below 0.8
// after a block of two or more pairs. Requires corrispondenze as left by a
// successful transizionedipolare for the same pair, and every (n, l) of the
// spectators inside Anumorb and Bnumorb (outside, the bounds check aborts).
// Throws only std::bad_alloc. Cost O(nel^2 + sum of block size^3).
double scalarefraduedetconduestatirimossi(const DETERMINANTE& da, const DETERMINANTE& db,
                                          int* const corrispondenze[2],
                                          const uMatrix<double>& ricoprimento,
                                          const uMatrix<int>& Anumorb, const uMatrix<int>& Bnumorb,
                                          std::ostream& out = std::cout);
