/*
 * Decides which Hamiltonian terms an ion needs and names them. allSlaterIntegrals fixes the order
 * of the candidate integrals, and the functions that build lists filter it by occupation, so their
 * entries keep the same relative order. The acting tests come in two forms, for one configuration
 * and for a whole side. hamiltonianTerms joins both sides, so that initial and final states share
 * one list.
 */
#include "heron/manybody/hamiltonian_terms.h"

#include <algorithm>

#include "heron/atom/subshell_name.h"

namespace {

bool partiallyFilled(int shell, const SpinOrbitalSet& set, const std::vector<int>& occupations) {
  // An empty or a full subshell has a single arrangement of its electrons, so a term that needs an
  // open subshell has nothing to split.
  return occupations[shell] > 0 && occupations[shell] < set.subshells[shell].count();
}

std::string fileStem(const SlaterIntegral& I, const SpinOrbitalSet& set) {
  const ActiveSubshell &A = set.subshells[I.a], &B = set.subshells[I.b];
  return std::string(1, I.kind) + std::to_string(I.k) + "_" + subshellName(A.n, A.l) + "_" + subshellName(B.n, B.l);
}

}  // namespace

std::string spinOrbitParameterName(int shell, const SpinOrbitalSet& set) {
  return "zeta(" + subshellName(set.subshells[shell].n, set.subshells[shell].l) + ")";
}

std::vector<SlaterIntegral> allSlaterIntegrals(const SpinOrbitalSet& set) {
  std::vector<SlaterIntegral> out;
  const int ns = static_cast<int>(set.subshells.size());
  for (int a = 0; a < ns; ++a)
    for (int b = a; b < ns; ++b) {
      // Leaves out every pair that touches a ligand shell, including its pairs with atomic
      // subshells.
      if (set.subshells[a].ligand || set.subshells[b].ligand) continue;
      const int la = set.subshells[a].l, lb = set.subshells[b].l;
      // Only even k pass the parity rule for two equal l, and the triangle rule caps k at twice
      // the smaller l: 2 and 4 for d with d, 2 alone for p with d, none once an s subshell is
      // involved.
      for (int k = 2; k <= 2 * std::min(la, lb); k += 2) out.push_back({'F', k, a, b});
      if (a == b) continue;
      // Steps of 2 keep la + k + lb even: p with d gives k = 1 and 3. Two different subshells of
      // equal l start at k = 0, so 3d with 4d gives 0, 2 and 4.
      for (int k = std::abs(la - lb); k <= la + lb; k += 2) out.push_back({'G', k, a, b});
    }
  return out;
}

bool integralActs(const SlaterIntegral& I, const SpinOrbitalSet& set, const std::vector<int>& occupations) {
  // Within one subshell repulsion needs two electrons or two holes to act: for a d subshell of 10
  // places, occupations 2 to 8 pass, while 1 and 9 do not.
  if (I.a == I.b) return occupations[I.a] >= 2 && occupations[I.a] <= set.subshells[I.a].count() - 2;
  return partiallyFilled(I.a, set, occupations) && partiallyFilled(I.b, set, occupations);
}

bool spinOrbitActs(int shell, const SpinOrbitalSet& set, const std::vector<int>& occupations) {
  return !set.subshells[shell].ligand && partiallyFilled(shell, set, occupations);
}

bool integralActs(const SlaterIntegral& integral, const SpinOrbitalSet& set, const Configurations& configurations) {
  // One acting configuration is enough; an empty list of configurations gives false.
  for (const auto& c : configurations)
    if (integralActs(integral, set, c)) return true;
  return false;
}

bool spinOrbitActs(int shell, const SpinOrbitalSet& set, const Configurations& configurations) {
  for (const auto& c : configurations)
    if (spinOrbitActs(shell, set, c)) return true;
  return false;
}

std::vector<std::string> multipletParameterNames(const SpinOrbitalSet& set, const std::vector<int>& occupations) {
  std::vector<std::string> names;
  for (const SlaterIntegral& I : allSlaterIntegrals(set))
    if (integralActs(I, set, occupations)) names.push_back(slaterIntegralName(I, set));
  for (int s = 0; s < static_cast<int>(set.subshells.size()); ++s)
    if (spinOrbitActs(s, set, occupations)) names.push_back(spinOrbitParameterName(s, set));
  return names;
}

std::vector<std::string> heldParameterNames(const SpinOrbitalSet& set, const std::vector<int>& occupations) {
  std::vector<std::string> names;
  // Occupied is enough here, so full subshells count, and so does a single electron: F2(3d,3d) is
  // listed for 3d1 although integralActs rejects it.
  for (const SlaterIntegral& I : allSlaterIntegrals(set))
    if (occupations[I.a] > 0 && occupations[I.b] > 0) names.push_back(slaterIntegralName(I, set));
  for (int s = 0; s < static_cast<int>(set.subshells.size()); ++s)
    if (!set.subshells[s].ligand && occupations[s] > 0) names.push_back(spinOrbitParameterName(s, set));
  return names;
}

std::vector<HamiltonianTerm> hamiltonianTerms(const SpinOrbitalSet& set, const Configurations& initialOccupations,
                                              const Configurations& finalOccupations, const TermSwitches& switches) {
  std::vector<HamiltonianTerm> terms;
  // Added whatever the occupations are, so the list is never empty and this term is always first.
  terms.push_back({HamiltonianTerm::Average, "average", ""});
  // A term that acts on one side only is still listed for both, which keeps the two sides aligned
  // term by term.
  for (const SlaterIntegral& I : allSlaterIntegrals(set))
    if (integralActs(I, set, initialOccupations) || integralActs(I, set, finalOccupations)) {
      HamiltonianTerm t{HamiltonianTerm::Coulomb, fileStem(I, set), slaterIntegralName(I, set)};
      t.integral = I;
      terms.push_back(t);
    }
  for (int s = 0; s < static_cast<int>(set.subshells.size()); ++s)
    if (spinOrbitActs(s, set, initialOccupations) || spinOrbitActs(s, set, finalOccupations)) {
      HamiltonianTerm t{HamiltonianTerm::SpinOrbit,
                        "zeta_" + subshellName(set.subshells[s].n, set.subshells[s].l), spinOrbitParameterName(s, set)};
      t.shell = s;
      terms.push_back(t);
    }
  // These terms carry no parameter name and keep the default integral and shell = -1, so those
  // members mean nothing for them.
  if (switches.crystalField) terms.push_back({HamiltonianTerm::CrystalFieldTerm, "crystal_field", ""});
  if (switches.exchange) terms.push_back({HamiltonianTerm::ExchangeField, "exchange", ""});
  if (switches.zeeman) terms.push_back({HamiltonianTerm::Zeeman, "zeeman", ""});
  return terms;
}
