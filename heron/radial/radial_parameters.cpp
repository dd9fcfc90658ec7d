/*
 * Turns an ion's configuration into solved orbitals and then into named energies in eV.
 * solveConfiguration picks the subshells and runs the solver chosen by the ion. Its result goes to
 * radialParameters, which must be given the same configuration because it looks orbitals up by n
 * and l, and two such results go to edgeValue. Computed values stay beside the ones used, so an
 * override hides nothing.
 */
#include "heron/radial/radial_parameters.h"

#include <algorithm>

#include "heron/manybody/hamiltonian_terms.h"
#include "heron/radial/blume_watson.h"
#include "heron/radial/hartree_fock.h"
#include "heron/radial/radial_solver.h"
#include "heron/radial/slater_integrals.h"
#include "io/input_error.h"

namespace {

// The subshells of c the radial solve takes: the occupied ones, and with charge
// transfer the metal subshell even when c leaves it empty (a d0 or f0 ion), since
// its configurations with ligand holes hold electrons there. Hartree-Fock gives
// an empty subshell the orbital of an electron added to the ion.
std::vector<Subshell> solvedSubshells(const IonDescription& ion, const ConfigurationInput& c) {
  std::vector<Subshell> solved;
  for (const Subshell& s : c.shells)
    if (s.occupation > 0) solved.push_back(s);
  if (!ion.chargeTransfer.enabled) return solved;
  const ActiveSubshell& metal = ion.active.subshells[ion.chargeTransfer.metalShell];
  const auto same = [&](const Subshell& s) { return s.n == metal.n && s.l == metal.l; };
  if (std::none_of(solved.begin(), solved.end(), same)) {
    solved.push_back({metal.n, metal.l, 0.0});
    // The appended subshell has to be put in place: a 3d added after 4s moves before it. If
    // nothing was added, the order of c.shells is kept.
    std::sort(solved.begin(), solved.end(),
              [](const Subshell& a, const Subshell& b) { return a.n != b.n ? a.n < b.n : a.l < b.l; });
  }
  return solved;
}

}  // namespace

CentralFieldSolution solveConfiguration(const IonDescription& ion, const ConfigurationInput& c) {
  const std::vector<Subshell> occupied = solvedSubshells(ion, c);
  try {
    if (ion.radial == RadialMethod::kHartreeFockSlater) return solveCentralField(ion.Z, occupied);
    // The braces set only the first member of HartreeFockOptions, so stationaryPairs and
    // maxIterations keep their defaults.
    return solveHartreeFock(ion.Z, occupied, {ion.relativistic});
  } catch (const InputError& e) {
    // Compares addresses, not contents: c must be the ion's own final object, as a copy of it
    // would be reported as "initial".
    const std::string which = &c == &ion.final ? "final" : "initial";
    throw InputError(ion.path + ": " + which + " configuration \"" + c.text + "\": " + e.what());
  }
}

namespace {

ParameterValue resolve(const ConfigurationInput& c, const std::string& name, double computedEV) {
  const auto given = c.given.find(name);
  return {computedEV, given == c.given.end() ? computedEV : given->second};
}

}  // namespace

RadialParameters radialParameters(const IonDescription& ion, const ConfigurationInput& c,
                                  const CentralFieldSolution& solution) {
  const SpinOrbitalSet& set = ion.active;
  RadialParameters p;
  auto orbitalOf = [&](int shell) -> const RadialOrbital& {
    return solution.orbital(set.subshells[shell].n, set.subshells[shell].l);
  };
  for (const SlaterIntegral& I : allSlaterIntegrals(set)) {
    const std::string name = slaterIntegralName(I, set);
    const bool acts = integralActs(I, set, c.configurations);
    // Tested before the orbitals are fetched, since orbital() throws for a subshell the solve left
    // out.
    if (!acts && !c.given.count(name)) continue;
    const RadialOrbital &a = orbitalOf(I.a), &b = orbitalOf(I.b);
    const double hartree = I.kind == 'F' ? slaterF(I.k, a, b, solution.r) : slaterG(I.k, a, b, solution.r);
    p.names.push_back(name);
    const auto own = c.integralScale.find(name);
    const double scale = own == c.integralScale.end() ? c.slaterScale : own->second;
    p.values[name] = resolve(c, name, hartree * kHartreeInEV);
    // Scales computed integrals only: 10 eV at scale 0.8 is used as 8 while computed stays 10, but
    // a given 7 stays 7. An integral's own scale replaces slaterScale and is not multiplied by it.
    if (!c.given.count(name)) p.values[name].used *= scale;
    p.values[name].effect = acts;
  }
  for (int s = 0; s < static_cast<int>(set.subshells.size()); ++s) {
    if (set.subshells[s].ligand) continue;
    const std::string name = spinOrbitParameterName(s, set);
    const bool acts = spinOrbitActs(s, set, c.configurations);
    if (!acts && !c.given.count(name)) continue;
    p.names.push_back(name);
    const RadialOrbital& o = orbitalOf(s);
    // The choice follows the method recorded in the solution, not ion.radial.
    const double zeta = solution.method == "hartree-fock" ? blumeWatsonZeta(solution, o.n, o.l)
                                                          : spinOrbitZeta(o, solution);
    p.values[name] = resolve(c, name, zeta * kHartreeInEV);
    p.values[name].effect = acts;
  }
  return p;
}

ParameterValue edgeValue(const IonDescription& ion, const CentralFieldSolution& initial,
                         const CentralFieldSolution& final) {
  // Positive when the final configuration lies higher: -1468 against -1500 Hartree gives 32
  // Hartree, about 870.8 eV.
  const double computed = (final.totalEnergy - initial.totalEnergy) * kHartreeInEV;
  const auto given = ion.final.given.find("edge");
  return {computed, given == ion.final.given.end() ? computed : given->second};
}
