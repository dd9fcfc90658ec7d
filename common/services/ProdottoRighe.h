// ProdottoRighe: the product of a matrix in compressed rows with a block of
// vectors, on all threads,
//   out[c][i] = fattore[c] * (M in[c])_i + spostamento[c] * in[c][i]   (the second
//   term for i < diag only),   dots[c] = sum over i < diag of in[c][i] out[c][i],
// for c < nv; dots may be null when the dot products are not wanted. The
// vectors go through in groups of at most eight, one pass over the coefficients
// per group. Threads take contiguous row ranges balanced by stored entries plus
// one per row; with nt = 1 the product is serial.
// Cost: O(nv (nnz + rows)) flops, ceil(nv / 8) passes over the matrix.
//
// A group of two or more vectors is first copied, interleaved with stride 2, 4
// or 8, into `intreccio` (grown to at most 8 cols doubles, then reused): each
// row term then finds the entries of all the group's vectors in one cache line.
// The copy costs one sweep over the group's vectors.
//
// A vector's result does not depend on the group it is in, nor on nt (the
// dot products excepted, whose partial sums are added per thread, in thread
// order: the same nt gives the same bits). At most 256 threads are used.
#pragma once

#include <vector>

// A view of compressed rows: rows + 1 row starts, then column indices and
// values of the stored entries, row by row.
struct RigheCompresse {
  const long* ptr;
  const int* col;
  const double* val;
  long rows, cols;
};

void prodottoRighe(const RigheCompresse& m, int nt, double* const* out, const double* const* in,
                   const double* fattore, const double* spostamento, int nv, long diag, double* dots,
                   std::vector<double>& intreccio);
