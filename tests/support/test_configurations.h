// Helpers of the marlin and configuration tests: spin-orbitals, Slater-type radial
// states on a logarithmic grid, determinant lists of given shell occupations,
// records written to files. The helpers check nothing of their arguments (the
// tests pass sensible ones); writeRecord throws what serializza throws. The
// determinant lists enumerate every occupation, O(C(2(2l+1), occupation)) per
// shell, meant for the few-shell cases of the tests.
#pragma once

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "atomic/asfhfs.h"
#include "atomic/canonical_order.h"
#include "atomic/fichier.h"

namespace test_support {

inline LIVELLO spinOrbital(int n, int l, int ml, int s) {
  LIVELLO a;
  a.n = static_cast<std::int8_t>(n);
  a.l = static_cast<std::int8_t>(l);
  a.mz = static_cast<std::int8_t>(ml);
  a.sz = static_cast<std::int8_t>(s);
  return a;
}

inline std::vector<double> logGrid(int n, double r0 = 1e-4, double r1 = 40.0) {
  std::vector<double> x(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) x[k] = r0 * std::pow(r1 / r0, double(k) / (n - 1));
  return x;
}

// Normalised Slater-type reduced radial function r^n exp(-zeta r).
inline Atomo_sferico::RadialState slater(int n, int l, double zeta, const std::vector<double>& x) {
  Atomo_sferico::RadialState s{n, l, {}};
  const double norm = std::pow(2 * zeta, n + 0.5) / std::sqrt(std::tgamma(2.0 * n + 1));
  for (double r : x) s.p.push_back(norm * std::pow(r, n) * std::exp(-zeta * r));
  return s;
}

struct Shell { int n, l, occupation; };

// Every determinant with the given occupation of each shell, levels in canonical
// order, sign +1.
inline std::vector<DETERMINANTE> determinants(const std::vector<Shell>& shells) {
  std::vector<std::vector<LIVELLO>> partialLists{{}};
  for (const Shell& g : shells) {
    std::vector<LIVELLO> spinOrbitals;
    for (int ml = -g.l; ml <= g.l; ++ml)
      for (int s : {-1, 1}) spinOrbitals.push_back(spinOrbital(g.n, g.l, ml, s));
    std::vector<std::vector<LIVELLO>> extended;
    const int m = static_cast<int>(spinOrbitals.size());
    for (unsigned mask = 0; mask < (1u << m); ++mask) {
      if (__builtin_popcount(mask) != g.occupation) continue;
      for (const auto& p : partialLists) {
        auto q = p;
        for (int k = 0; k < m; ++k)
          if (mask & (1u << k)) q.push_back(spinOrbitals[k]);
        extended.push_back(q);
      }
    }
    partialLists = extended;
  }
  std::vector<DETERMINANTE> d;
  for (auto& p : partialLists) {
    sortToCanonicalOrder(p);
    d.emplace_back(1, p);
  }
  return d;
}

inline void writeRecord(asfhfs& a, const std::string& path) {
  fichier f;
  f.apriecriture(path);
  a.serializza(f);
  f.chiudi();
}

}  // namespace test_support
