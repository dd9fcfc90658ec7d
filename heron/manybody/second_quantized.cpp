#include "heron/manybody/second_quantized.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

// Dense scratch column: values, a mark per row and the list of touched rows, so
// that clearing costs only what was written; the finished columns are kept as
// compressed columns (those of the transpose), which become the matrix's rows at
// the end. Sums that cancel (below 1e-14, far under any physical scale in
// Hartree) are not stored.
struct ScratchColumn {
  std::vector<double> value;
  std::vector<char> marked;
  std::vector<int> touched;
  std::vector<long> start{0};  // where each finished column begins in `row`, `entry`
  std::vector<int> row;
  std::vector<double> entry;
  explicit ScratchColumn(int dim) : value(dim, 0.0), marked(dim, 0) {}

  void add(int i, double v) {
    if (!marked[i]) {
      marked[i] = 1;
      touched.push_back(i);
    }
    value[i] += v;
  }
  // Ends the current column: its entries by ascending row.
  void flush() {
    std::sort(touched.begin(), touched.end());
    for (int i : touched) {
      if (std::abs(value[i]) > 1e-14) {
        row.push_back(i);
        entry.push_back(value[i]);
      }
      value[i] = 0.0;
      marked[i] = 0;
    }
    touched.clear();
    start.push_back(static_cast<long>(row.size()));
  }
  // H = the finished columns, dim x dim.
  void finish(Sparsa3A& H, int dim) const {
    H.setRows(dim, dim, start, row, entry);
    H.transpose();
  }
};

int rowOf(const DeterminantBasis& basis, std::uint64_t mask) {
  const int i = basis.find(mask);
  if (i < 0) throw std::logic_error("an operator leads outside the determinant basis");
  return i;
}

// Fills H with the one-body operator; an image outside the basis throws when
// `project` is false and is dropped when it is true.
void fillOneBody(const OneBodyOperator& op, const DeterminantBasis& basis, Sparsa3A& H, bool project) {
  const int dim = basis.size();
  ScratchColumn column(dim);
  for (int j = 0; j < dim; ++j) {
    const std::uint64_t mask = basis.masks[j];
    for (std::uint64_t m = mask; m; m &= m - 1) {
      const int q = __builtin_ctzll(m);
      if (op.byColumn[q].empty()) continue;
      const std::uint64_t removed = mask & ~(std::uint64_t(1) << q);
      const int signQ = fermionSign(mask, q);
      for (const auto& [p, h] : op.byColumn[q]) {
        const std::uint64_t bitP = std::uint64_t(1) << p;
        if (removed & bitP) continue;
        const std::uint64_t image = removed | bitP;
        if (project && basis.find(image) < 0) continue;
        column.add(rowOf(basis, image), signQ * fermionSign(removed, p) * h);
      }
    }
    column.flush();
  }
  column.finish(H, dim);
}

}  // namespace

void fillMatrix(const OneBodyOperator& op, const DeterminantBasis& basis, Sparsa3A& H) {
  fillOneBody(op, basis, H, false);
}

void fillProjectedMatrix(const OneBodyOperator& op, const DeterminantBasis& basis, Sparsa3A& H) {
  fillOneBody(op, basis, H, true);
}

void fillMatrix(const TwoBodyOperator& op, const DeterminantBasis& basis, Sparsa3A& H) {
  const int dim = basis.size();
  ScratchColumn column(dim);
  for (int j = 0; j < dim; ++j) {
    const std::uint64_t mask = basis.masks[j];
    for (std::uint64_t mr = mask; mr; mr &= mr - 1) {
      const int r = __builtin_ctzll(mr);
      const std::uint64_t withoutR = mask & ~(std::uint64_t(1) << r);
      const int signR = fermionSign(mask, r);
      for (std::uint64_t ms = withoutR & ~((std::uint64_t(2) << r) - 1); ms; ms &= ms - 1) {
        const int s = __builtin_ctzll(ms);
        const auto& targets = op.byPair[op.pairIndex(r, s)];
        if (targets.empty()) continue;
        const std::uint64_t empty = withoutR & ~(std::uint64_t(1) << s);
        const int signRS = signR * fermionSign(withoutR, s);
        for (const auto& t : targets) {
          const std::uint64_t bitP = std::uint64_t(1) << t.p, bitQ = std::uint64_t(1) << t.q;
          if ((empty & bitP) || (empty & bitQ)) continue;
          const std::uint64_t withQ = empty | bitQ;
          const int sign = signRS * fermionSign(empty, t.q) * fermionSign(withQ, t.p);
          column.add(rowOf(basis, withQ | bitP), sign * t.v);
        }
      }
    }
    column.flush();
  }
  column.finish(H, dim);
}
