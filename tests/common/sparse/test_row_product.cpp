// How far ahead the row product prefetches its vector, on patterns whose
// scattered entries lie at known distances.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "sparse/row_product.h"

namespace {

// Compressed rows (sorted columns) of an n x n pattern: the diagonal plus the
// entries `extra(i)` lists for row i.
struct Pattern {
  std::vector<long> ptr{0};
  std::vector<int> col;
  Pattern(long n, const std::function<std::vector<long>(long)>& extra) {
    for (long i = 0; i < n; ++i) {
      std::vector<long> c = extra(i);
      c.push_back(i);
      std::sort(c.begin(), c.end());
      for (long j : c)
        if (j >= 0 && j < n) col.push_back(int(j));
      ptr.push_back(long(col.size()));
    }
  }
  long lookahead() const { return prefetchDistance(ptr.data(), col.data(), long(ptr.size()) - 1); }
};

TEST(PrefetchDistance, CoversTheScatteredEntriesAndIgnoresDiagonalsAndStrays) {
  const long n = 60000;
  struct Case {
    const char* name;
    std::function<std::vector<long>(long)> extra;
    long expected;
  };
  const std::vector<Case> cases = {
      {"band only", [](long i) { return std::vector<long>{i - 2, i - 1, i + 1, i + 2}; }, 0},
      // A coupling block 5000 rows off: its entries continue diagonals.
      {"diagonal block", [](long i) { return std::vector<long>{i + 4999, i + 5000, i + 5001}; }, 0},
      // Every third row couples to a row 100 to 499 further on: 499 lies in
      // the step of 448 .. 511 rows, and two more steps of 64 are added.
      {"scattered", [](long i) { return i % 3 ? std::vector<long>{} : std::vector<long>{i + 100 + (i * 7) % 400}; },
       576},
      // The same with one stray entry 20000 rows off: fewer than one in a thousand.
      {"scattered and a stray",
       [](long i) {
         std::vector<long> c;
         if (i % 3 == 0) c.push_back(i + 100 + (i * 7) % 400);
         if (i == 777) c.push_back(i + 20000);
         return c;
       },
       576},
      {"scattered beyond reach", [](long i) { return i % 3 ? std::vector<long>{} : std::vector<long>{i + 40000}; }, 0},
      {"scattered near the diagonal", [](long i) { return i % 3 ? std::vector<long>{} : std::vector<long>{i + 50}; }, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Pattern(n, c.extra).lookahead(), c.expected) << c.name;
}

}  // namespace
