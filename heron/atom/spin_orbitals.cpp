/*
 * Lays out the spin-orbitals of the active subshells in one list and converts quantum numbers to
 * positions in it. The nested loops of makeSpinOrbitalSet fix the order that the arithmetic in
 * find relies on, so the two must change together.
 */
#include "heron/atom/spin_orbitals.h"

#include <algorithm>

#include "io/input_error.h"

int SpinOrbitalSet::find(int n, int l, int ml, int spin) const {
  const int s = subshell(n, l);
  if (s < 0 || ml < -l || ml > l || (spin != 1 && spin != -1)) return -1;
  // Each ml takes two places, down then up: in a p shell starting at 0, ml = 0 with spin up is 0 +
  // 2 * 1 + 1 = 3.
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
        // The shell is appended only after its orbitals, so the current size is its own index.
        set.subshellOf.push_back(static_cast<int>(set.subshells.size()));
      }
    set.subshells.push_back(shell);
  }
  if (set.orbitals.size() > 64)
    throw InputError("the active subshells hold " + std::to_string(set.orbitals.size()) +
                     " spin-orbitals; at most 64 are supported");
  return set;
}

SpinOrbitalSet withLigandShell(const SpinOrbitalSet& set, int l) {
  std::vector<std::pair<int, int>> names;
  for (const ActiveSubshell& a : set.subshells) names.emplace_back(a.n, a.l);
  names.emplace_back(1, l);
  SpinOrbitalSet extended = makeSpinOrbitalSet(names);
  for (ActiveSubshell& a : extended.subshells) {
    const int old = set.subshell(a.n, a.l);
    // Rebuilding the set clears the ligand flags: a shell absent from the old set is the new
    // ligand shell, and the others keep their flag.
    a.ligand = old < 0 || set.subshells[old].ligand;
  }
  return extended;
}
