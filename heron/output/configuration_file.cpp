/*
 * Translates a determinant basis and its radial orbitals into an asfhfs record, and writes that
 * record as text into a result set. Bit masks become explicit lists of levels grouped by subspace,
 * and the active subshells are matched with the solution's orbitals by n and l.
 * writeConfigurationFile fills a fresh record through fillConfigurationRecord, so file and
 * in-memory use share the same content.
 */
#include "heron/output/configuration_file.h"

#include "atomic/asfhfs.h"
#include "atomic/configuration_json.h"

namespace {

// Bit i of the mask stands for set.orbitals[i], and clearing the lowest set bit each time yields
// ascending indices: mask 1011 in binary gives orbitals 0, 1 and 3.
DETERMINANTE determinantOf(std::uint64_t mask, const SpinOrbitalSet& set) {
  std::vector<LIVELLO> levels;
  for (std::uint64_t m = mask; m; m &= m - 1) {
    const SpinOrbital& o = set.orbitals[__builtin_ctzll(m)];
    LIVELLO level;
    level.n = static_cast<std::int8_t>(o.n);
    level.l = static_cast<std::int8_t>(o.l);
    level.mz = static_cast<std::int8_t>(o.ml);
    level.sz = static_cast<std::int8_t>(o.spin);
    levels.push_back(level);
  }
  return DETERMINANTE(1, std::move(levels));
}

}  // namespace

void fillConfigurationRecord(asfhfs& record, const SpinOrbitalSet& set, const DeterminantBasis& basis,
                             const CentralFieldSolution& solution) {
  std::vector<Atomo_sferico::RadialState> states;
  for (const ActiveSubshell& a : set.subshells) {
    if (a.ligand) {
      states.push_back({a.n, a.l, {}, true});
      continue;
    }
    for (const RadialOrbital& o : solution.orbitals)
      if (o.n == a.n && o.l == a.l) states.push_back({o.n, o.l, o.P});
  }

  std::vector<std::vector<DETERMINANTE>> subspaces(basis.subspaces());
  for (int s = 0; s < basis.subspaces(); ++s)
    for (int i = basis.subspaceStart[s]; i < basis.subspaceStart[s + 1]; ++i)
      subspaces[s].push_back(determinantOf(basis.masks[i], set));
  // The first determinant's bit count is taken for the whole basis, so all masks must hold the
  // same number of electrons; an empty basis gives 0.
  const int electrons = basis.size() > 0 ? __builtin_popcountll(basis.masks[0]) : 0;

  record.setRadial(solution.r, std::move(states));
  record.setDeterminants(electrons, std::move(subspaces));
}

void writeConfigurationFile(ResultSet& out, const std::string& path, const SpinOrbitalSet& set,
                            const DeterminantBasis& basis, const CentralFieldSolution& solution) {
  asfhfs record;
  fillConfigurationRecord(record, set, basis, solution);
  out.add(path).write(configurationText(record, path));
}
