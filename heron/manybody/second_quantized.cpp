#include "heron/manybody/second_quantized.h"

#include <cmath>
#include <stdexcept>

namespace {

// Dense scratch column: values, a mark per row and the list of touched rows, so
// that clearing costs only what was written. Sums that cancel (below 1e-14, far
// under any physical scale in Hartree) are not stored.
struct ScratchColumn {
  std::vector<double> value;
  std::vector<char> marked;
  std::vector<int> touched;
  explicit ScratchColumn(int dim) : value(dim, 0.0), marked(dim, 0) {}

  void add(int row, double v) {
    if (!marked[row]) {
      marked[row] = 1;
      touched.push_back(row);
    }
    value[row] += v;
  }
  void flush(Sparsa3A& H, int col) {
    for (int row : touched) {
      if (std::abs(value[row]) > 1e-14) H.aggiungiElemento(value[row], row, col);
      value[row] = 0.0;
      marked[row] = 0;
    }
    touched.clear();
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
  H.pulisci();
  H.setShape(dim, dim);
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
    column.flush(H, j);
  }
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
  H.pulisci();
  H.setShape(dim, dim);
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
    column.flush(H, j);
  }
}
