/*
 * Transposes the merged entries in two passes, one that counts and one that places; pending
 * entries are not read.
 */
#include "sparse/sparse_storage.h"

#include <algorithm>

SparseStorage transposed(const SparseStorage& s) {
  SparseStorage t;
  t.rows = s.cols;
  t.cols = s.rows;
  const long nnz = s.nnz();
  t.ptr.resize(std::size_t(t.rows) + 1);
  t.col.resize(std::size_t(nnz));
  t.val.resize(std::size_t(nnz));
  std::fill(t.ptr.data(), t.ptr.data() + t.ptr.size(), 0L);
  // Counts go one slot late so that summing turns them into row starts: 2, 0, 1 become 0, 2, 2, 3.
  for (long k = 0; k < nnz; ++k) ++t.ptr[std::size_t(s.col[k]) + 1];
  for (long j = 0; j < t.rows; ++j) t.ptr[j + 1] += t.ptr[j];
  std::vector<long> cur(t.ptr.data(), t.ptr.data() + t.rows);
  // Ascending i leaves each new row's columns sorted.
  for (long i = 0; i < s.rows; ++i) {
    for (long k = s.ptr[i]; k < s.ptr[i + 1]; ++k) {
      long q = cur[s.col[k]]++;
      t.col[q] = int(i);
      t.val[q] = s.val[k];
    }
  }
  return t;
}
