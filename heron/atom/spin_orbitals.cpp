#include "heron/atom/spin_orbitals.h"

#include <algorithm>

#include "io/input_error.h"

int SpinOrbitalSet::find(int n, int l, int ml, int spin) const {
  const int s = subshell(n, l);
  if (s < 0 || ml < -l || ml > l || (spin != 1 && spin != -1)) return -1;
  return subshells[s].first + 2 * (ml + l) + (spin > 0 ? 1 : 0);
}

int SpinOrbitalSet::subshell(int n, int l) const {
  for (std::size_t s = 0; s < subshells.size(); ++s)
    if (subshells[s].n == n && subshells[s].l == l) return static_cast<int>(s);
  return -1;
}

SpinOrbitalSet makeSpinOrbitalSet(std::vector<std::pair<int, int>> subshells) {
  std::sort(subshells.begin(), subshells.end());
  SpinOrbitalSet set;
  for (const auto& [n, l] : subshells) {
    const ActiveSubshell shell{n, l, static_cast<int>(set.orbitals.size())};
    for (int ml = -l; ml <= l; ++ml)
      for (int spin : {-1, 1}) {
        set.orbitals.push_back({n, l, ml, spin});
        set.subshellOf.push_back(static_cast<int>(set.subshells.size()));
      }
    set.subshells.push_back(shell);
  }
  if (set.orbitals.size() > 64)
    throw InputError("the active subshells hold " + std::to_string(set.orbitals.size()) +
                     " spin-orbitals; at most 64 are supported");
  return set;
}
