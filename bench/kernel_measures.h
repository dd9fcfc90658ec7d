// kernel_measures: timings of the numerical kernels of the suite on one loaded
// Hamiltonian: the sparse product, a 250-step Lanczos chain (single and with a
// block of three start vectors) and the ground solve.
//
// Computes: medians of repeated timings, each taken between or alternating with
//   a yardstick measured in the same moments (products, triad sweeps), so that
//   both see the same state of a shared machine; each also checks its result,
//   so that a fast wrong kernel cannot pass unnoticed.
// Requires: h square and symmetric; for measureGroundSolve a lowest level that is
//   3-fold degenerate (the synthetic problem's).
// Returns: figures and checks added to the report.
// Throws: what the kernels throw (std::bad_alloc, std::runtime_error).
// Cost: measureProduct reps products and triad sweeps plus two copies of h's
//   column indices; measureChain about reps + 6 chains of 250 steps and 20
//   products per rep; measureGroundSolve one ground solve and 20 products.
#pragma once

#include "bench/report.h"
#include "sparse/Sparsa3A.h"
#include "bench/triad.h"

// Bytes one product out = H in moves: the compressed rows (values, column
// indices, row pointers) and both vectors, each once.
double productBytes(const Sparsa3A& h);

// Times `reps` products (after a warm-up) alternating with `reps` triad sweeps,
// so that both see the same state of a shared machine; adds the median triad
// bandwidth, the product's median time, its effective bandwidth and the ratio
// of the two. Checks that H is symmetric as read (z.Hx = x.Hz). Also times, in
// the same alternation, the product's kernel with the column indices reduced so
// that the vector entries come from 256 KB and from one cache line: the ratios
// these reach show how much of the product's time goes to fetching the vector
// and what the kernel reaches when the vector costs nothing.
void measureProduct(Sparsa3A& h, int reps, Triad& triad, Report& r);

// Times a 250-step chain `reps` times, each between ten timed products before
// and ten after it, and adds the median of its ratios to 250 products. Checks
// that the chain of a block of three start vectors gives the same coefficients
// as three chains.
void measureChain(Sparsa3A& h, int reps, Report& r);

// Times the ground solve of H for the levels within `window` of the lowest,
// between ten timed products before and ten after it, and adds it in units of
// their median. Checks that the lowest level comes out 3-fold degenerate with
// small residuals.
void measureGroundSolve(Sparsa3A& h, double window, Report& r);
