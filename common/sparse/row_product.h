// row_product: the product of a matrix in compressed rows with a block of
// vectors, on all threads, and how far ahead that product fetches its vector.
//
// Computes (multiplyRows), for c < nv:
//   out[c][i] = factors[c] * (M in[c])_i + shifts[c] * in[c][i]   (the second
//     term for i < diag only),
//   dots[c] = sum over i < diag of in[c][i] out[c][i]   (when dots is not null).
//   The vectors go through in groups of at most eight, one pass over the
//   coefficients per group; a group of two or more is first copied, interleaved
//   with stride 2, 4 or 8, into `interleaved`, so that each row term finds the
//   entries of all its vectors in one cache line. With nt > 1 threads the rows
//   are cut into 16 nt pieces (at most 512) of contiguous rows, balanced by
//   stored entries plus one per row; each thread sums its own nt-th of them in
//   order, then takes over the pieces still left of the others from their far
//   end, so that a core slowed by other work does not hold up the product. While
//   summing row i the product asks the cache for the vector's entries at row
//   i + lookahead, which scattered couplings above the diagonal would otherwise
//   wait on memory for.
// Requires: rows sorted by column (for prefetchDistance), in[c] of cols entries,
//   out[c] of rows entries, not overlapping the inputs; nt >= 1 (at most 256 are
//   used); diag <= min(rows, cols).
// Returns: results in out and dots. A vector's result does not depend on its
//   group, nor on nt, nor on which thread summed which piece; the dot products
//   are summed per piece and the pieces' sums added in piece order, so the same
//   nt gives the same bits and another nt may change the last bits.
// Throws: std::bad_alloc when `interleaved` must grow.
// Cost: O(nv (nnz + rows)) flops, ceil(nv / 8) passes over the matrix, one sweep
//   over each group's vectors for the interleaved copy; `interleaved` grows to
//   at most 8 cols doubles and is reused.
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
// Cost: O(nnz log(row length)), all threads.
long prefetchDistance(const long* ptr, const int* col, long rows);

void multiplyRows(const CompressedRows& m, int nt, double* const* out, const double* const* in,
                  const double* factors, const double* shifts, int nv, long diag, double* dots,
                  std::vector<double>& interleaved);
