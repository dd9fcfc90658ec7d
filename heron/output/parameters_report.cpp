/*
 * Reports the radial parameters of the initial and final configurations in two forms, a JSON
 * document added to a result set and a text table on a stream. Both walk the list of parameter
 * names and look the values up, and both treat the edge as an extra value of the final
 * configuration. The radial method is read from the initial solution alone, so both solutions are
 * taken to be made the same way.
 */
#include "heron/output/parameters_report.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "heron/atom/subshell_name.h"

namespace {

// A missing computed value becomes null rather than 0, and "effect" is written only when false, so
// its absence means that the parameter acts.
nlohmann::json valueJson(const ParameterValue& v) {
  nlohmann::json j;
  j["computed"] = v.computed ? nlohmann::json(*v.computed) : nlohmann::json(nullptr);
  j["used"] = v.used;
  if (!v.effect) j["effect"] = false;
  return j;
}

nlohmann::json configurationJson(const ConfigurationReport& c) {
  nlohmann::json j = nlohmann::json::object();
  // Each listed name must have an entry in values, or at() throws. The JSON object sorts its keys,
  // so the order of names shows in the printed table alone.
  for (const std::string& name : c.parameters.names) j[name] = valueJson(c.parameters.values.at(name));
  nlohmann::json orbitals = nlohmann::json::object();
  for (const RadialOrbital& o : c.solution.orbitals) orbitals[subshellName(o.n, o.l)] = o.energy * kHartreeInEV;
  j["orbital_energies_eV"] = orbitals;
  j["total_energy_eV"] = c.solution.totalEnergy * kHartreeInEV;
  return j;
}

void printRow(std::ostream& out, const std::string& name, const ParameterValue& v) {
  // With both notes and every field at its minimum width a row takes 70 characters; snprintf cuts
  // a longer one at 119.
  char line[120];
  // The "given" mark comes from comparing the two numbers, so a given value equal to the computed
  // one is not marked. Without a computed value a dash is printed and neither note appears.
  if (v.computed)
    std::snprintf(line, sizeof line, "  %-12s %12.4f %12.4f%s%s\n", name.c_str(), *v.computed, v.used,
                  v.used != *v.computed ? "   (given)" : "", v.effect ? "" : "   (no effect here)");
  else
    std::snprintf(line, sizeof line, "  %-12s %12s %12.4f\n", name.c_str(), "-", v.used);
  out << line;
}

void printConfiguration(std::ostream& out, const std::string& title, const ConfigurationReport& c) {
  out << " " << title << " configuration, parameters in eV:\n";
  out << "  parameter        computed         used\n";
  for (const std::string& name : c.parameters.names) printRow(out, name, c.parameters.values.at(name));
}

// The radial method of a solution in words, for the printed report.
std::string radialMethodText(const CentralFieldSolution& s) {
  if (s.method == "hartree-fock")
    return std::string("Hartree-Fock (configuration average), ") +
           (s.relativistic ? "with" : "without") + " mass-velocity and Darwin corrections; zeta by Blume-Watson";
  return "Hartree-Fock-Slater (local exchange, X-alpha 0.7); zeta from its central potential";
}

}  // namespace

void writeParametersJson(ResultSet& out, const std::string& path, const ConfigurationReport& initial,
                         const ConfigurationReport& final, const ParameterValue& edge,
                         const nlohmann::json* chargeTransfer) {
  nlohmann::json doc;
  const CentralFieldSolution& s = initial.solution;
  doc["radial"] = {{"method", s.method},
                   {"relativistic", s.relativistic},
                   {"spin_orbit", s.method == "hartree-fock" ? "blume-watson" : "central-field"}};
  doc["initial"] = configurationJson(initial);
  doc["final"] = configurationJson(final);
  // This must follow the assignment of doc["final"], which replaces the whole object and would
  // discard an edge set earlier.
  doc["final"]["edge"] = valueJson(edge);
  if (chargeTransfer) doc["charge_transfer"] = *chargeTransfer;
  out.add(path).write(doc.dump(2) + "\n");
}

void printParameters(std::ostream& out, const ConfigurationReport& initial, const ConfigurationReport& final,
                     const ParameterValue& edge) {
  out << " radial orbitals: " << radialMethodText(initial.solution) << "\n";
  printConfiguration(out, "initial", initial);
  printConfiguration(out, "final", final);
  printRow(out, "edge", edge);
}
