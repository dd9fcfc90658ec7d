#include "marlin/linked_pairs.h"

#include <algorithm>

#include "atomic/canonical_order.h"

namespace {

// A well-mixed 64-bit image of one spin-orbital (splitmix64 finaliser on its code).
std::uint64_t fingerprint(const LIVELLO& a) {
  std::uint64_t z = canonicalCode(a) + 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// The key of a set of spin-orbitals is the sum of their images (mod 2^64), so the
// key of the set minus one level is the total minus that level's image.
std::uint64_t totalKey(const DETERMINANTE& d) {
  std::uint64_t t = 0;
  for (int k = 0; k < d.getnel(); ++k) t += fingerprint(d.getlevel(k));
  return t;
}

}  // namespace

SpectatorIndex::SpectatorIndex(const asfhfs& configuration) {
  std::vector<char> seen(static_cast<std::size_t>(std::max(configuration.n_det, 0)), 0);
  for (int s = 0; s < configuration.nsottospazi; ++s) {
    const SOTTOSPAZIO& sp = configuration.sottospazi[s];
    for (int j = sp.inizio; j < sp.fine; ++j) {
      if (j < static_cast<int>(seen.size())) {
        if (seen[j]) continue;
        seen[j] = 1;
      }
      const DETERMINANTE& d = sp.base_canonica[j];
      const std::uint64_t t = totalKey(d);
      for (int k = 0; k < d.getnel(); ++k) entries.emplace_back(t - fingerprint(d.getlevel(k)), j);
    }
  }
  std::sort(entries.begin(), entries.end());
}

void SpectatorIndex::candidates(const DETERMINANTE& d, std::vector<int>& found) const {
  found.clear();
  const std::uint64_t t = totalKey(d);
  for (int k = 0; k < d.getnel(); ++k) {
    const std::uint64_t key = t - fingerprint(d.getlevel(k));
    auto it = std::lower_bound(entries.begin(), entries.end(), std::make_pair(key, -1));
    for (; it != entries.end() && it->first == key; ++it) found.push_back(it->second);
  }
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end()), found.end());
}
