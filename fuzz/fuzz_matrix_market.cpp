// Matrix Market reading under arbitrary bytes.
//
// Properties checked for every input:
// - the header-only reading (readShape) and the full reading agree: the same
//   shape, or the same refusal;
// - a refusal is an InputError naming the file ("matrix file \"<path>\", line N:"
//   or "cannot open matrix file \"<path>\"");
// - an accepted file has exactly the entries its size line announces (a
//   symmetric off-diagonal entry handed over twice), inside the shape, finite,
//   integral for an "integer" file;
// - the stored matrix (Sparsa3A) accepts and refuses alike and holds the sum of
//   the entries at every position (to rounding);
// - the file written from it reads back to the same matrix, bit for bit.
#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "fuzz_support.h"
#include "io/input_error.h"
#include "io/matrix_market.h"
#include "sparse/Sparsa3A.h"

namespace {

// Shapes the stored matrix may hold under the fuzzer's memory limit: reading
// costs 8 bytes per row, writing (by columns, through the transpose) 8 bytes
// per column. Larger ones are checked through the triplets only.
constexpr long kLargestStoredSide = 1 << 16;

bool storable(const MatrixShape& shape) { return shape.rows <= kLargestStoredSide && shape.cols <= kLargestStoredSide; }

using Sums = std::map<std::pair<int, int>, double>;

Sums sumsOf(const MatrixTriplets& t) {
  Sums s;
  for (std::size_t k = 0; k < t.row.size(); ++k) s[{t.row[k], t.col[k]}] += t.val[k];
  return s;
}

void checkRefusal(const std::string& message, const std::string& path) {
  fuzz::require(fuzz::startsWith(message, "matrix file \"" + path + "\", line ") ||
                    fuzz::startsWith(message, "cannot open matrix file \"" + path + "\""),
                "refusal does not name the file and line: " + message);
}

void checkEntries(const MatrixTriplets& t, bool symmetric, bool integer) {
  const std::size_t n = t.row.size();
  fuzz::require(t.col.size() == n && t.val.size() == n, "triplet arrays of different lengths");
  long offDiagonal = 0;
  for (std::size_t k = 0; k < n; ++k) {
    fuzz::require(t.row[k] >= 0 && t.row[k] < t.shape.rows && t.col[k] >= 0 && t.col[k] < t.shape.cols,
                  "entry outside the shape");
    fuzz::require(std::isfinite(t.val[k]), "value not finite");
    if (integer) fuzz::require(t.val[k] == std::trunc(t.val[k]), "integer file gave a fraction");
    if (t.row[k] != t.col[k]) ++offDiagonal;
  }
  const long expected = symmetric ? t.shape.entries + offDiagonal / 2 : t.shape.entries;
  fuzz::require(long(n) == expected, "entry count differs from the size line");
}

// The stored matrix holds the sums (to rounding: it may add a position's
// entries in another order); written and read back it is the same, bit for bit.
void checkStoredMatrix(const std::string& path, const MatrixTriplets& t) {
  Sparsa3A m;
  m.inizializza(path, 1.0);
  fuzz::require(m.rows() == t.shape.rows && m.cols() == t.shape.cols, "stored matrix has another shape");
  const Sums sums = sumsOf(t);
  Sums magnitudes;
  for (std::size_t k = 0; k < t.row.size(); ++k) magnitudes[{t.row[k], t.col[k]}] += std::fabs(t.val[k]);
  long nonZero = 0;
  for (const auto& [at, v] : sums) {
    const double bound = magnitudes[at];
    if (!std::isfinite(bound)) return;  // sums beyond a double: nothing to compare or write
    const double stored = m.element(at.first, at.second);
    fuzz::require(std::fabs(stored - v) <= 1e-12 * bound, "stored element differs from the sum of the file's entries");
    if (stored != 0.0) ++nonZero;
  }

  const std::string copy = fuzz::scratchFolder() + "/copy.mtx";
  m.scrivi(copy);
  const MatrixTriplets back = readMatrixMarket(copy, 1.0);
  fuzz::require(back.shape.rows == t.shape.rows && back.shape.cols == t.shape.cols, "written file has another shape");
  long backNonZero = 0;
  for (const auto& [at, v] : sumsOf(back)) {
    fuzz::require(v == m.element(at.first, at.second), "written file reads back to other values");
    if (v != 0.0) ++backNonZero;
  }
  fuzz::require(backNonZero == nonZero, "written file reads back to other entries");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzz::InputFile file("matrix.mtx");
  const std::string& path = file.hold(data, size);

  std::string headerRefusal;
  MatrixShape shape;
  bool symmetric = false, integer = false;
  try {
    MatrixMarketReader reader(path);
    shape = reader.shape();
    symmetric = reader.symmetric();
    integer = reader.integer();
    const MatrixShape again = readShape(path);
    fuzz::require(again.rows == shape.rows && again.cols == shape.cols && again.entries == shape.entries,
                  "readShape and the reader disagree");
  } catch (const InputError& e) {
    headerRefusal = e.what();
    checkRefusal(headerRefusal, path);
  }

  MatrixTriplets t;
  try {
    t = readMatrixMarket(path, 1.0);
  } catch (const InputError& e) {
    checkRefusal(e.what(), path);
    if (!headerRefusal.empty()) fuzz::require(headerRefusal == e.what(), "header refused otherwise by the full reading");
    if (shape.rows <= kLargestStoredSide) {
      Sparsa3A m;
      try {
        m.inizializza(path, 1.0);
        fuzz::require(false, "stored matrix accepts a file the triplet reading refuses");
      } catch (const InputError& stored) {
        // Its first pass reads the indices only, so it may find a later fault first.
        checkRefusal(stored.what(), path);
      }
    }
    return 0;
  }
  fuzz::require(headerRefusal.empty(), "full reading accepts a header readShape refused");
  fuzz::require(t.shape.rows == shape.rows && t.shape.cols == shape.cols && t.shape.entries == shape.entries,
                "full reading has another shape");
  checkEntries(t, symmetric, integer);
  if (storable(t.shape)) checkStoredMatrix(path, t);
  return 0;
}
