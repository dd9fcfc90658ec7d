#include "marlin/linked_pairs.h"

#include <algorithm>

#include "atomic/canonical_order.h"

namespace {

// A well-mixed 64-bit image of one spin-orbital (splitmix64 finaliser on its code).
std::uint64_t impronta(const LIVELLO& a) {
  std::uint64_t z = codice_canonico(a) + 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// The key of a set of spin-orbitals is the sum of their images (mod 2^64), so the
// key of the set minus one level is the total minus that level's image.
std::uint64_t chiaveTotale(const DETERMINANTE& d) {
  std::uint64_t t = 0;
  for (int k = 0; k < d.getnel(); ++k) t += impronta(d.getlevel(k));
  return t;
}

}  // namespace

IndiceSpettatori::IndiceSpettatori(const asfhfs& atomo) {
  std::vector<char> visto(static_cast<std::size_t>(std::max(atomo.n_det, 0)), 0);
  for (int s = 0; s < atomo.nsottospazi; ++s) {
    const SOTTOSPAZIO& sp = atomo.sottospazi[s];
    for (int j = sp.inizio; j < sp.fine; ++j) {
      if (j < static_cast<int>(visto.size())) {
        if (visto[j]) continue;
        visto[j] = 1;
      }
      const DETERMINANTE& d = sp.base_canonica[j];
      const std::uint64_t t = chiaveTotale(d);
      for (int k = 0; k < d.getnel(); ++k) voci.emplace_back(t - impronta(d.getlevel(k)), j);
    }
  }
  std::sort(voci.begin(), voci.end());
}

void IndiceSpettatori::candidati(const DETERMINANTE& d, std::vector<int>& trovati) const {
  trovati.clear();
  const std::uint64_t t = chiaveTotale(d);
  for (int k = 0; k < d.getnel(); ++k) {
    const std::uint64_t chiave = t - impronta(d.getlevel(k));
    auto it = std::lower_bound(voci.begin(), voci.end(), std::make_pair(chiave, -1));
    for (; it != voci.end() && it->first == chiave; ++it) trovati.push_back(it->second);
  }
  std::sort(trovati.begin(), trovati.end());
  trovati.erase(std::unique(trovati.begin(), trovati.end()), trovati.end());
}
