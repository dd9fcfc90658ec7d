// Helpers of the marlin tests: spin-orbitals, Slater-type radial states on a
// logarithmic grid, determinant lists of given shell occupations, records.
#pragma once

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "atomic/asfhfs.h"
#include "atomic/canonical_order.h"
#include "atomic/fichier.h"

namespace prova {

inline LIVELLO liv(int n, int l, int ml, int s) {
  LIVELLO a;
  a.n = static_cast<std::int8_t>(n);
  a.l = static_cast<std::int8_t>(l);
  a.mz = static_cast<std::int8_t>(ml);
  a.sz = static_cast<std::int8_t>(s);
  return a;
}

inline std::vector<double> grigliaLog(int n, double r0 = 1e-4, double r1 = 40.0) {
  std::vector<double> x(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) x[k] = r0 * std::pow(r1 / r0, double(k) / (n - 1));
  return x;
}

// Normalised Slater-type reduced radial function r^n exp(-zeta r).
inline Atomo_sferico::StatoRadiale slater(int n, int l, double zeta, const std::vector<double>& x) {
  Atomo_sferico::StatoRadiale s{n, l, {}};
  const double norma = std::pow(2 * zeta, n + 0.5) / std::sqrt(std::tgamma(2.0 * n + 1));
  for (double r : x) s.p.push_back(norma * std::pow(r, n) * std::exp(-zeta * r));
  return s;
}

struct Guscio { int n, l, occupazione; };

// Every determinant with the given occupation of each shell, levels in canonical
// order, sign +1.
inline std::vector<DETERMINANTE> determinanti(const std::vector<Guscio>& gusci) {
  std::vector<std::vector<LIVELLO>> parziali{{}};
  for (const Guscio& g : gusci) {
    std::vector<LIVELLO> spinorb;
    for (int ml = -g.l; ml <= g.l; ++ml)
      for (int s : {-1, 1}) spinorb.push_back(liv(g.n, g.l, ml, s));
    std::vector<std::vector<LIVELLO>> nuovi;
    const int m = static_cast<int>(spinorb.size());
    for (unsigned maschera = 0; maschera < (1u << m); ++maschera) {
      if (__builtin_popcount(maschera) != g.occupazione) continue;
      for (const auto& p : parziali) {
        auto q = p;
        for (int k = 0; k < m; ++k)
          if (maschera & (1u << k)) q.push_back(spinorb[k]);
        nuovi.push_back(q);
      }
    }
    parziali = nuovi;
  }
  std::vector<DETERMINANTE> d;
  for (auto& p : parziali) {
    ordina_canonico(p);
    d.emplace_back(1, p);
  }
  return d;
}

inline void scriviRecord(asfhfs& a, const std::string& path) {
  fichier f;
  f.apriecriture(path);
  a.serializza(f);
  f.chiudi();
}

}  // namespace prova
