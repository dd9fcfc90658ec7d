// The radial parameters of both configurations: parameters.json and the table
// printed by heron, computed and used values side by side (eV).
//
// parameters.json: {"radial": {...}, "initial": {...}, "final": {...}}. "radial"
// says how the orbitals were made: "method" ("hartree-fock" or
// "hartree-fock-slater"), "relativistic" (mass-velocity and Darwin corrections,
// true or false) and "spin_orbit" ("blume-watson" or "central-field"). The
// configurations map a parameter name to {"computed": x or null, "used": y}, and
// carry "orbital_energies_eV" (subshell name -> orbital energy) and
// "total_energy_eV". "edge" is in "final". The printed table starts with the
// same in words.
#pragma once

#include <ostream>
#include <string>

#include "heron/radial/radial_parameters.h"
#include "io/result_set.h"

struct ConfigurationReport {
  const RadialParameters& parameters;
  const CentralFieldSolution& solution;
};

// parameters.json, joining `out`.
void writeParametersJson(ResultSet& out, const std::string& path, const ConfigurationReport& initial,
                         const ConfigurationReport& final, const ParameterValue& edge);

void printParameters(std::ostream& out, const ConfigurationReport& initial, const ConfigurationReport& final,
                     const ParameterValue& edge);
