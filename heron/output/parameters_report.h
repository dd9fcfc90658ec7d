// The radial parameters of both configurations: parameters.json and the table
// printed by heron, computed and used values side by side (eV).
//
// parameters.json: {"radial": {...}, "initial": {...}, "final": {...}}. "radial"
// says how the orbitals were made: "method" ("hartree-fock" or
// "hartree-fock-slater"), "relativistic" (mass-velocity and Darwin corrections,
// true or false) and "spin_orbit" ("blume-watson" or "central-field"). The
// configurations map a parameter name to {"computed": x or null, "used": y} (with
// "effect": false for a given parameter that acts in none of the side's
// configurations), and
// carry "orbital_energies_eV" (subshell name -> orbital energy) and
// "total_energy_eV". "edge" is in "final". The printed table starts with the
// same in words.
#pragma once

#include <ostream>
#include <string>

#include <nlohmann/json.hpp>

#include "heron/radial/radial_parameters.h"
#include "io/result_set.h"

struct ConfigurationReport {
  const RadialParameters& parameters;
  const CentralFieldSolution& solution;
};

// parameters.json, joining `out`; `chargeTransfer`, when not null, goes under
// the key "charge_transfer".
void writeParametersJson(ResultSet& out, const std::string& path, const ConfigurationReport& initial,
                         const ConfigurationReport& final, const ParameterValue& edge,
                         const nlohmann::json* chargeTransfer = nullptr);

void printParameters(std::ostream& out, const ConfigurationReport& initial, const ConfigurationReport& final,
                     const ParameterValue& edge);
