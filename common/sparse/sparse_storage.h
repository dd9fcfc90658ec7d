// SparseStorage: the coefficients of a sparse matrix in compressed rows, plus the
// entries added since they were last merged in.
//
// Computes: nothing by itself; it is the record that Sparsa3A shares between its
//   copies and that mergeEntries (sparse/merge_entries.h) and transposed() work on.
// Requires: once merged (isCurrent()), ptr holds rows + 1 row starts, ptr[0] = 0,
//   and each row's column indices in col strictly ascending, each with its value
//   in val; the pending entries prow, pcol, pval lie inside rows x cols.
// Returns: nnz() the stored coefficients (0 before the first merge).
// Throws: std::bad_alloc when growing an array fails.
// Cost: 8 bytes per row plus 12 per coefficient; 16 per pending entry.
#pragma once

#include <vector>

#include "linalg/realloc_array.h"

struct SparseStorage {
  long rows = 0;
  long cols = 0;
  ReallocArray<long> ptr;  // rows + 1 row starts once merged
  ReallocArray<int> col;
  ReallocArray<double> val;
  std::vector<int> prow, pcol;  // entries waiting for the next merge
  std::vector<double> pval;
  long lookahead = 0;  // rows ahead at which products prefetch the vector, see row_product.h

  bool isCurrent() const { return prow.empty() && ptr.size() == std::size_t(rows) + 1; }
  long nnz() const { return ptr.size() ? ptr[ptr.size() - 1] : 0; }
};

// The compressed rows of the transpose of a merged s: rows and cols exchanged,
// each row's columns ascending; lookahead left 0. Counting sort by column.
// Cost O(nnz + rows + cols) time, as much memory again as s.
SparseStorage transposed(const SparseStorage& s);
