// The list of Hamiltonian terms of an ion: one ingredient file per term, the same
// list in the same order for both configurations.
//
// Order: the average energy ("average"); the Coulomb multiplet terms, one per
// Slater integral (for each pair of active subshells A <= B in canonical order:
// F^k(A,B) for even k > 0, then for A != B the G^k(A,B)); the spin-orbit term of
// each active subshell ("zeta_3d"); then, when the ion description asks for them,
// the crystal field, the exchange field and the Zeeman term. A Coulomb or
// spin-orbit term enters the list only if it acts (is not a multiple of the
// identity) in at least one configuration: an integral needs its subshells open
// (F^k(A,A) needs 2 <= occupation <= 2(2l+1) - 2, the others both subshells
// partially filled), a spin-orbit term needs its subshell partially filled.
// Each side (initial, final) may span several configurations (with ligand
// holes); a term acts on a side when it acts in one of its configurations.
// Ligand shells have no Coulomb or spin-orbit terms. The charge-transfer terms
// (charge_transfer/charge_transfer_terms.h) follow the list.
#pragma once

#include <string>
#include <vector>

#include "heron/manybody/coulomb_operator.h"
#include "heron/atom/spin_orbitals.h"

struct HamiltonianTerm {
  enum Kind {
    Average, Coulomb, SpinOrbit, CrystalFieldTerm, ExchangeField, Zeeman,
    // charge transfer: configuration energies, metal-ligand hopping of one
    // irreducible representation (`irrep`), crystal field of the ligand shell
    Delta, CoulombDD, CoulombPD, Hybridisation, LigandCrystalField
  };
  Kind kind;
  std::string name;       // file stem, e.g. "F2_3d_3d"
  std::string parameter;  // parameter name of the ion description ("F2(3d,3d)", "zeta(3d)"), or empty
  SlaterIntegral integral{'F', 0, 0, 0};
  int shell = -1;         // active subshell of a spin-orbit term
  std::string irrep;      // of a hybridisation term ("eg", "t2g", ...)
};

// The configurations of one side, each an occupation per active subshell.
using Configurations = std::vector<std::vector<int>>;

// Every Slater integral with k > 0 among the active atomic subshells, in list order.
std::vector<SlaterIntegral> allSlaterIntegrals(const SpinOrbitalSet& set);

// Whether the term acts in a configuration with these active occupations.
bool integralActs(const SlaterIntegral& integral, const SpinOrbitalSet& set, const std::vector<int>& occupations);
bool spinOrbitActs(int shell, const SpinOrbitalSet& set, const std::vector<int>& occupations);
// The same for any of several configurations.
bool integralActs(const SlaterIntegral& integral, const SpinOrbitalSet& set, const Configurations& configurations);
bool spinOrbitActs(int shell, const SpinOrbitalSet& set, const Configurations& configurations);

// "zeta(3d)" for active subshell `shell`.
std::string spinOrbitParameterName(int shell, const SpinOrbitalSet& set);

// The parameter names (section order as above) that act in a configuration: its
// acting Slater integrals and spin-orbit constants.
std::vector<std::string> multipletParameterNames(const SpinOrbitalSet& set, const std::vector<int>& occupations);

// The parameter names (section order as above) a configuration holds: the Slater
// integrals between its occupied atomic subshells and the spin-orbit constants
// of its occupied atomic subshells, whether or not they act there (F2(3d,3d) in
// 3d9 holds, without effect).
std::vector<std::string> heldParameterNames(const SpinOrbitalSet& set, const std::vector<int>& occupations);

struct TermSwitches {
  bool crystalField = false, exchange = false, zeeman = false;
};

// The term list of an ion whose two configurations have these active occupations.
std::vector<HamiltonianTerm> hamiltonianTerms(const SpinOrbitalSet& set, const Configurations& initial,
                                              const Configurations& final, const TermSwitches& switches);
