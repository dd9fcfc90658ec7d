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

using namespace prova;

namespace {

struct Elemento {
  long i, j;
  double v;
};

// Coordinate file with the given shape; `simmetrica` keeps the lower triangle only.
void scriviElementi(const std::string& path, long righe, long colonne, std::vector<Elemento> el, bool simmetrica) {
  if (simmetrica)
    el.erase(std::remove_if(el.begin(), el.end(), [](const Elemento& e) { return e.i < e.j; }), el.end());
  std::ofstream f(path);
  f << "%%MatrixMarket matrix coordinate real " << (simmetrica ? "symmetric" : "general") << "\n";
  f << righe << " " << colonne << " " << el.size() << "\n";
  f.precision(17);
  for (const Elemento& e : el) f << e.i + 1 << " " << e.j + 1 << " " << e.v << "\n";
}

// Elements of M at the positions given by the maps of its rows and columns.
std::vector<Elemento> sparsi(const MatrixXd& M, const std::vector<long>& pr, const std::vector<long>& pc) {
  std::vector<Elemento> el;
  for (long i = 0; i < M.rows(); ++i)
    for (long j = 0; j < M.cols(); ++j)
      if (M(i, j) != 0.0) el.push_back({pr[i], pc[j], M(i, j)});
  return el;
}

// The embedding of one space: where the small states sit among N, and the rest.
struct Spazio {
  long N;
  std::vector<long> piccolo, resto;
  Spazio(long N, long n, std::mt19937& g) : N(N) {
    std::vector<long> p(N);
    std::iota(p.begin(), p.end(), 0L);
    std::shuffle(p.begin(), p.end(), g);
    piccolo.assign(p.begin(), p.begin() + n);
    resto.assign(p.begin() + n, p.end());
    std::sort(resto.begin(), resto.end());
  }
};

// A banded symmetric block with scattered couplings on the `resto` positions,
// diagonal around `centro` (about 15 stored elements per row).
std::vector<Elemento> riempitivo(const Spazio& s, double centro, std::mt19937& g) {
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::uniform_int_distribution<long> a(0, static_cast<long>(s.resto.size()) - 1);
  std::vector<Elemento> el;
  const long m = static_cast<long>(s.resto.size());
  for (long r = 0; r < m; ++r) {
    el.push_back({s.resto[r], s.resto[r], centro + 0.5 * u(g)});
    for (long d = 1; d <= 5 && r + d < m; ++d) {
      const double v = 0.1 * u(g);
      el.push_back({s.resto[r + d], s.resto[r], v});
      el.push_back({s.resto[r], s.resto[r + d], v});
    }
    const long q = a(g);
    if (q != r) {
      const double v = 0.05 * u(g);
      el.push_back({s.resto[std::max(q, r)], s.resto[std::min(q, r)], v});
      el.push_back({s.resto[std::min(q, r)], s.resto[std::max(q, r)], v});
    }
  }
  return el;
}

TEST(MappaGrande, TenThousandStatesInSeconds) {
  Mappa m = mappaCasuale(24, 40, 30, false, 99);
  m.temp = 0.05;
  m.DENE = 1.5;
  m.ei1 = -0.2;
  m.ei2 = 0.6;
  m.npi = 2;
  m.e1 = -1.2;
  m.e2 = 0.2;
  m.np = 6;
  int accettati = 0;
  const auto attesi = mappaDensa(m, &accettati);
  ASSERT_GE(accettati, 2);

  Cartella dir;
  std::vector<std::string> items = scriviMappa(dir, m);  // the small files, replaced below
  std::mt19937 g(5);
  const Spazio s0(6000, 24, g), s1(12000, 40, g), s2(9000, 30, g);
  // Ground filler far above the window, so the accepted states are the small ones;
  // the others cross the small spectra and set the Gershgorin bound.
  const std::vector<Elemento> pieno[3] = {riempitivo(s0, 30.0, g), riempitivo(s1, 0.5, g), riempitivo(s2, 3.0, g)};
  const Spazio* spazi[3] = {&s0, &s1, &s2};
  const std::vector<MatrixXd>* parti[3] = {&m.base, &m.exc, &m.base2};
  // Index in `items` of ingredient i of Hamiltonian h (nh = 2): 7 + 2i, 11 + i, 13 + i.
  auto posizione = [](int h, int i) { return h == 0 ? 7 + 2 * i : 9 + 2 * h + i; };
  for (int h = 0; h < 3; ++h)
    for (int i = 0; i < 2; ++i) {
      std::vector<Elemento> el = sparsi((*parti[h])[i], spazi[h]->piccolo, spazi[h]->piccolo);
      if (i == 0) el.insert(el.end(), pieno[h].begin(), pieno[h].end());
      scriviElementi(items[posizione(h, i)], spazi[h]->N, spazi[h]->N, el, true);
    }
  for (int i = 0; i < 3; ++i) {
    scriviElementi(items[i], s1.N, s0.N, sparsi(m.dipolia[i], s1.piccolo, s0.piccolo), false);
    scriviElementi(items[3 + i], s1.N, s2.N, sparsi(m.dipolib[i], s1.piccolo, s2.piccolo), false);
  }

  const auto inizio = std::chrono::steady_clock::now();
  // The test machine runs several suites at once; threads that spin while waiting
  // for a descheduled partner would measure the crowd, not this program.
  const Esito e = pelican(dir.dir, items, "OMP_WAIT_POLICY=passive");
  const double secondi = std::chrono::duration<double>(std::chrono::steady_clock::now() - inizio).count();
  ASSERT_EQ(e.status, 0) << e.err;
  EXPECT_NE(e.out.find("6000 12000 9000\n"), std::string::npos);
  EXPECT_LT(secondi, 30.0);
  confrontaMappa(dir, attesi, m.np);
}

}  // namespace
