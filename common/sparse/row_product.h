// row_product: the product of a matrix in compressed rows with a block of
// vectors, on all threads,
//   out[c][i] = factors[c] * (M in[c])_i + shifts[c] * in[c][i]   (the second
//   term for i < diag only),   dots[c] = sum over i < diag of in[c][i] out[c][i],
// for c < nv; dots may be null when the dot products are not wanted. The
// vectors go through in groups of at most eight, one pass over the coefficients
// per group. With nt > 1 threads the rows are cut into 16 nt pieces (at most
// 512) of contiguous rows, balanced by stored entries plus one per row; each
// thread sums its own nt-th of them in order, then takes over the pieces still
// left of the others from their far end, so that a core slowed by other work on
// a shared machine does not hold up the product. With nt = 1 the product is
// serial.
// Cost: O(nv (nnz + rows)) flops, ceil(nv / 8) passes over the matrix.
//
// A group of two or more vectors is first copied, interleaved with stride 2, 4
// or 8, into `interleaved` (grown to at most 8 cols doubles, then reused): each
// row term then finds the entries of all the group's vectors in one cache line.
// The copy costs one sweep over the group's vectors.
//
// A vector's result does not depend on the group it is in, nor on nt, nor on
// which thread summed which piece. The dot products are summed per piece and
// the pieces' sums added in piece order: the same nt gives the same bits, and a
// different nt may change the last bits. At most 256 threads are used.
//
// While summing row i the product asks the cache for the vector's entries at row
// i + lookahead (see prefetchDistance): couplings a few thousand rows above the
// diagonal then find their entries in the cache instead of waiting on memory for
// each one, which a walk down the rows would not fetch in time by itself.
#pragma once

#include <vector>

// A view of compressed rows: rows + 1 row starts, then column indices and
// values of the stored entries, row by row; `lookahead` as prefetchDistance
// returns it (0: no prefetching).
struct CompressedRows {
  const long* ptr;
  const int* col;
  const double* val;
  long rows, cols;
  long lookahead = 0;
};

// How many rows ahead of the row being summed the product fetches the vector:
// the distance j - i within which lie all but one in a thousand of the stored
// entries (i, j) that are scattered (no entry (i - 1, j - 1) continues their
// diagonal) and lie 64 to 32768 rows (256 KB of one vector) to the right of
// their row's own index, rounded up to 64 rows, plus 64; 0 when there are none.
// Entries on diagonals are read in order, row after row, and the memory streams
// them by itself; scattered ones each wait for memory unless fetched ahead.
// Rows must be sorted by column. Cost: O(nnz log(row length)), all threads.
long prefetchDistance(const long* ptr, const int* col, long rows);

void multiplyRows(const CompressedRows& m, int nt, double* const* out, const double* const* in,
                   const double* factors, const double* shifts, int nv, long diag, double* dots,
                   std::vector<double>& interleaved);
