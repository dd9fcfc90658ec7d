// A map on spaces of about 10^4 determinants that must run in seconds. The small
// random problem of the dense comparison is hidden, at scattered positions, inside
// large sparse Hamiltonians whose other block (banded plus scattered couplings) it
// does not couple to; the maps must equal the dense ones of the small problem while
// every product, solve and Gershgorin bound runs over the whole space.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <numeric>

#include "support/kramers_heisenberg.h"

using namespace test_support;

namespace {

struct Entry {
  long i, j;
  double v;
};

// Coordinate file with the given shape; `symmetric` keeps the lower triangle only.
void writeEntries(const std::string& path, long rows, long cols, std::vector<Entry> el, bool symmetric) {
  if (symmetric)
    el.erase(std::remove_if(el.begin(), el.end(), [](const Entry& e) { return e.i < e.j; }), el.end());
  std::ofstream f(path);
  f << "%%MatrixMarket matrix coordinate real " << (symmetric ? "symmetric" : "general") << "\n";
  f << rows << " " << cols << " " << el.size() << "\n";
  f.precision(17);
  for (const Entry& e : el) f << e.i + 1 << " " << e.j + 1 << " " << e.v << "\n";
}

// Elements of M at the positions given by the maps of its rows and columns.
std::vector<Entry> placeEntries(const MatrixXd& M, const std::vector<long>& pr, const std::vector<long>& pc) {
  std::vector<Entry> el;
  for (long i = 0; i < M.rows(); ++i)
    for (long j = 0; j < M.cols(); ++j)
      if (M(i, j) != 0.0) el.push_back({pr[i], pc[j], M(i, j)});
  return el;
}

// The embedding of one space: where the small states sit among N, and the rest.
struct Embedding {
  long N;
  std::vector<long> smallStates, otherStates;
  Embedding(long N, long n, std::mt19937& g) : N(N) {
    std::vector<long> p(N);
    std::iota(p.begin(), p.end(), 0L);
    std::shuffle(p.begin(), p.end(), g);
    smallStates.assign(p.begin(), p.begin() + n);
    otherStates.assign(p.begin() + n, p.end());
    std::sort(otherStates.begin(), otherStates.end());
  }
};

// A banded symmetric block with scattered couplings on the `otherStates` positions,
// diagonal around `centre` (about 15 stored elements per row).
std::vector<Entry> makeFiller(const Embedding& s, double centre, std::mt19937& g) {
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::uniform_int_distribution<long> a(0, static_cast<long>(s.otherStates.size()) - 1);
  std::vector<Entry> el;
  const long m = static_cast<long>(s.otherStates.size());
  for (long r = 0; r < m; ++r) {
    el.push_back({s.otherStates[r], s.otherStates[r], centre + 0.5 * u(g)});
    for (long d = 1; d <= 5 && r + d < m; ++d) {
      const double v = 0.1 * u(g);
      el.push_back({s.otherStates[r + d], s.otherStates[r], v});
      el.push_back({s.otherStates[r], s.otherStates[r + d], v});
    }
    const long q = a(g);
    if (q != r) {
      const double v = 0.05 * u(g);
      el.push_back({s.otherStates[std::max(q, r)], s.otherStates[std::min(q, r)], v});
      el.push_back({s.otherStates[std::min(q, r)], s.otherStates[std::max(q, r)], v});
    }
  }
  return el;
}

TEST(LargeMap, TenThousandStatesInSeconds) {
  MapProblem m = randomMap(24, 40, 30, false, 99);
  m.temp = 0.05;
  m.DENE = 1.5;
  m.ei1 = -0.2;
  m.ei2 = 0.6;
  m.npi = 2;
  m.e1 = -1.2;
  m.e2 = 0.2;
  m.np = 6;
  int accepted = 0;
  const auto expectedFiles = denseMap(m, &accepted);
  ASSERT_GE(accepted, 2);

  RunFolder dir;
  std::vector<std::string> items = writeMap(dir, m);  // the small files, replaced below
  std::mt19937 g(5);
  const Embedding s0(6000, 24, g), s1(12000, 40, g), s2(9000, 30, g);
  // Ground filler far above the window, so the accepted states are the small ones;
  // the others cross the small spectra and set the Gershgorin bound.
  const std::vector<Entry> fillers[3] = {makeFiller(s0, 30.0, g), makeFiller(s1, 0.5, g), makeFiller(s2, 3.0, g)};
  const Embedding* spaces[3] = {&s0, &s1, &s2};
  const std::vector<MatrixXd>* parts[3] = {&m.ground, &m.intermediate, &m.finalState};
  // Index in `items` of ingredient i of Hamiltonian h (nh = 2): 7 + 2i, 11 + i, 13 + i.
  auto itemIndex = [](int h, int i) { return h == 0 ? 7 + 2 * i : 9 + 2 * h + i; };
  for (int h = 0; h < 3; ++h)
    for (int i = 0; i < 2; ++i) {
      std::vector<Entry> el = placeEntries((*parts[h])[i], spaces[h]->smallStates, spaces[h]->smallStates);
      if (i == 0) el.insert(el.end(), fillers[h].begin(), fillers[h].end());
      writeEntries(items[itemIndex(h, i)], spaces[h]->N, spaces[h]->N, el, true);
    }
  for (int i = 0; i < 3; ++i) {
    writeEntries(items[i], s1.N, s0.N, placeEntries(m.absorptionDipoles[i], s1.smallStates, s0.smallStates), false);
    writeEntries(items[3 + i], s1.N, s2.N, placeEntries(m.emissionDipoles[i], s1.smallStates, s2.smallStates), false);
  }

  const auto start = std::chrono::steady_clock::now();
  // The test machine runs several suites at once; threads that spin while waiting
  // for a descheduled partner would measure the crowd, not this program.
  const RunResult e = pelican(dir.dir, items, "OMP_WAIT_POLICY=passive");
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ASSERT_EQ(e.status, 0) << e.err;
  EXPECT_NE(e.out.find("6000 12000 9000\n"), std::string::npos);
  EXPECT_LT(seconds, 30.0);
  compareMap(dir, expectedFiles, m.np);
}

}  // namespace
