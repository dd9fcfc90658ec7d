// Timings of the numerical kernels of the suite on one loaded Hamiltonian: the
// sparse product, a 250-step Lanczos chain (single and with a block of three
// start vectors) and the ground solve. Each also checks its result, so that a
// fast wrong kernel cannot pass unnoticed.
#pragma once

#include "Report.h"
#include "Sparsa3A.h"

// Bytes one product out = H in moves: the compressed rows (values, column
// indices, row pointers) and both vectors, each once.
double productBytes(const Sparsa3A& h);

// Median time of one product over `reps` products (after a warm-up); adds the
// product's time, effective bandwidth and its ratio to `triad` (bytes per
// second). Checks that H is symmetric as read (z.Hx = x.Hz). Returns the time.
double measureProduct(Sparsa3A& h, int reps, double triad, Report& r);

// Times a 250-step chain (median of `reps`) and adds its ratio to 250 products
// of time `product`. Checks that the chain of a block of three start vectors,
// when the operator offers one, gives the same coefficients as three chains.
void measureChain(Sparsa3A& h, int reps, double product, Report& r);

// Times the ground solve of H for the levels within `window` of the lowest and
// adds it in units of products of time `product`. Checks that the lowest level
// comes out 3-fold degenerate with small residuals.
void measureGroundSolve(Sparsa3A& h, double window, double product, Report& r);
