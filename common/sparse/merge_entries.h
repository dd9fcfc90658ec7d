// mergeEntries: new entries merged into the compressed rows of a SparseStorage,
// in place.
//
// Computes: s becomes s + the new entries: the arrays grow with realloc (which
//   remaps the pages of a large block instead of copying it), the old rows move
//   back to leave after each row a gap for its new entries, the new entries drop
//   into the gaps, each row is sorted by column with repeated columns summed, and
//   the rows close up again. lookahead is recomputed (sparse/row_product.h).
// Requires: s.rows and s.cols already cover the new entries; the stored rows (if
//   any) merged and sorted. count(add) does ++add[r] for every new entry in row r;
//   scatter(fill) calls fill.put(r, c, v) once for each of the same entries, in
//   any order. `estimate` bounds the number of new entries from above (a wrong
//   bound costs memory or time, not correctness): the arrays grow to it first,
//   and a second thread maps their new pages while count runs (mapping fresh
//   memory is slow on virtual machines).
// Returns: nothing; s is merged (isCurrent() once its pending entries are cleared).
// Throws: what count or scatter throw (s is then left half-merged: callers
//   discard it); std::logic_error when scatter hands over other entries than count
//   counted; std::bad_alloc.
// Cost: O(nnz + new entries + rows) time plus sorting for the rows whose entries
//   arrive unordered; extra memory one long per row, so that loading a file peaks
//   at the final matrix plus 8 bytes per row.
#pragma once

#include <functional>
#include <vector>

#include "sparse/sparse_storage.h"

// Drops the new entries into the gaps that mergeEntries opened after each row.
class GapFiller {
public:
  GapFiller(int* col, double* val, long* cursor, const long* rowEnd)
      : col_(col), val_(val), cursor_(cursor), rowEnd_(rowEnd) {}

  // Entry (row, c) = v in the gap of row `row`; an entry beyond the gap's room is
  // recorded as an overflow and dropped.
  void put(int row, int c, double v) {
    const long k = cursor_[row];
    if (k >= rowEnd_[row + 1]) {
      overflowed_ = true;
      return;
    }
    col_[k] = c;
    val_[k] = v;
    cursor_[row] = k + 1;
  }
  bool overflowed() const { return overflowed_; }

private:
  int* col_;
  double* val_;
  long* cursor_;        // next free place of each row's gap
  const long* rowEnd_;  // rowEnd_[r + 1]: end of row r's gap
  bool overflowed_ = false;
};

void mergeEntries(SparseStorage& s, long estimate, const std::function<void(long* add)>& count,
                  const std::function<void(GapFiller& fill)>& scatter);
