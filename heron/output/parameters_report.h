// The radial parameters of both configurations: parameters.json and the table
// printed by heron, computed and used values side by side (eV).
//
// parameters.json: {"initial": {...}, "final": {...}}; each maps a parameter name
// to {"computed": x or null, "used": y}, and carries "orbital_energies_eV"
// (subshell name -> orbital energy) and "total_energy_eV". "edge" is in "final".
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
