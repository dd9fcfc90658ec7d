// The radial parameters of one configuration in eV: Slater integrals and
// spin-orbit constants computed from its central-field orbitals, each replaced
// by the value the ion description gives, if any.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "heron/ion_description.h"
#include "heron/atom/subshell.h"
#include "heron/radial/radial_orbital.h"

constexpr double kHartreeInEV = 27.211386245988;  // CODATA 2018

struct ParameterValue {
  std::optional<double> computed;  // eV; empty where nothing was computed
  double used = 0.0;               // eV
  bool effect = true;              // false: held by the configuration, acting in none of its side's
};

struct RadialParameters {
  std::vector<std::string> names;  // in the order of the term list
  std::map<std::string, ParameterValue> values;
  double valueOf(const std::string& name) const { return values.at(name).used; }
};

// The radial orbitals of configuration `c` of `ion` (subshells with zero
// occupation left out, except the metal subshell with charge transfer, which
// Hartree-Fock gives as the orbital of an added electron) by the ion's radial
// method: Hartree-Fock (with the relativistic corrections if the ion asks for
// them) or Hartree-Fock-Slater.
// Throws InputError naming the configuration if the solver fails.
CentralFieldSolution solveConfiguration(const IonDescription& ion, const ConfigurationInput& c);

// The multiplet parameters of configuration `c` of `ion` from its solution: those
// acting in one of the side's configurations, and those given in the ion
// description that act in none (marked without effect). A Slater integral not
// given in the ion description is used at its computed value times the
// configuration's scale (c.integralScale, else c.slaterScale).
// Spin-orbit constants: Blume-Watson for a Hartree-Fock solution, the
// central-field formula in the local potential for Hartree-Fock-Slater.
// Cost: one Slater integral O(grid) per parameter, O(subshells * grid) per zeta.
RadialParameters radialParameters(const IonDescription& ion, const ConfigurationInput& c,
                                  const CentralFieldSolution& solution);

// The edge: average energy of the final configuration above the initial one,
// computed as the difference of the two total energies, unless given.
ParameterValue edgeValue(const IonDescription& ion, const CentralFieldSolution& initial,
                         const CentralFieldSolution& final);
