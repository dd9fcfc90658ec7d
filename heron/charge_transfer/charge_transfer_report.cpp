/*
 * Presents the charge-transfer settings, the configurations of both sides and the ground-state
 * make-up, once as JSON and once as text. Both forms take their labels and centres of gravity from
 * the same helpers, so they agree. The vectors of a side are parallel, with index k meaning the
 * same configuration in each, and the ground-state weights follow the order of the initial side.
 * The ion must already have its ligand shell, and the ground state at least one level.
 */
#include "heron/charge_transfer/charge_transfer_report.h"

#include <cstdio>

#include "heron/atom/subshell_name.h"
#include "heron/charge_transfer/hybridisation.h"

namespace {

// The average of the configuration as written plus its three shifts. For one ligand hole on the
// initial side with delta = 4.7, the U_dd and U_pd shifts are zero, so an average of 10 becomes
// 14.7.
double averageOf(const SideReport& s, std::size_t k) {
  return s.averageEV + s.side.delta[k] + s.side.Udd[k] + s.side.Upd[k];
}

nlohmann::json sideJson(const IonDescription& ion, const SideReport& s) {
  nlohmann::json list = nlohmann::json::array();
  for (std::size_t k = 0; k < s.input.configurations.size(); ++k)
    list.push_back({{"configuration", configurationLabel(ion, s.input.configurations[k])},
                    {"ligand_holes", s.side.ligandHoles[k]},
                    {"average_eV", averageOf(s, k)},
                    {"determinants", s.determinants[k]}});
  return list;
}

// Uses the key spelling of the input table, so a reported hopping can be found again in the ion
// description.
nlohmann::json hoppingJson(const std::map<std::string, double>& V) {
  nlohmann::json j = nlohmann::json::object();
  for (const auto& [irrep, v] : V) j[hoppingKey(irrep)] = v;
  return j;
}

void printSide(std::ostream& out, const IonDescription& ion, const std::string& title, const SideReport& s) {
  out << " " << title << " configurations (centre of gravity, eV; determinants):\n";
  // snprintf cuts a line that would exceed this buffer, so an unusually long label shortens the
  // line and may lose its line break.
  char line[160];
  for (std::size_t k = 0; k < s.input.configurations.size(); ++k) {
    std::snprintf(line, sizeof line, "  %-16s %12.4f %9d\n", configurationLabel(ion, s.input.configurations[k]).c_str(),
                  averageOf(s, k), s.determinants[k]);
    out << line;
  }
}

}  // namespace

std::string configurationLabel(const IonDescription& ion, const std::vector<int>& occupations) {
  const ChargeTransferInput& ct = ion.chargeTransfer;
  std::string label;
  for (std::size_t s = 0; s < occupations.size(); ++s) {
    const ActiveSubshell& a = ion.active.subshells[s];
    // Full subshells are left out, except the metal one, which shows even as 3d10. With 2p5, two
    // ligand holes and a full metal shell the label becomes "2p5 3d10 L2".
    if (a.ligand || (occupations[s] == a.count() && static_cast<int>(s) != ct.metalShell)) continue;
    label += (label.empty() ? "" : " ") + subshellName(a.n, a.l) + std::to_string(occupations[s]);
  }
  // Indexes with ligandShell directly, so it must not be called while that index is still -1.
  const int holes = ion.active.subshells[ct.ligandShell].count() - occupations[ct.ligandShell];
  if (holes > 0) label += holes == 1 ? " L" : " L" + std::to_string(holes);
  return label;
}

nlohmann::json chargeTransferJson(const IonDescription& ion, const SideReport& initial, const SideReport& final,
                                  const GroundStateMakeUp& ground) {
  const ChargeTransferInput& ct = ion.chargeTransfer;
  nlohmann::json j;
  j["symmetry"] = ct.symmetry;
  j["ligand_holes"] = ct.ligandHoles;
  j["delta"] = ct.delta;
  j["U_dd"] = ct.Udd;
  j["U_pd"] = ct.Upd;
  j["hopping_initial"] = hoppingJson(ct.V);
  j["hopping_final"] = hoppingJson(ct.finalV);
  if (ct.hasLigandField)
    j["ligand_crystal_field"] = {{"tenDq", ct.ligandField.tenDq}, {"Ds", ct.ligandField.Ds}, {"Dt", ct.ligandField.Dt}};
  j["configurations"] = {{"initial", sideJson(ion, initial)}, {"final", sideJson(ion, final)}};
  nlohmann::json weights = nlohmann::json::object();
  // The weights are keyed by label, so the labels of the initial configurations must differ; they
  // do, since each has its own number of ligand holes.
  for (std::size_t k = 0; k < ground.weights.size(); ++k)
    weights[configurationLabel(ion, initial.input.configurations[k])] = 100.0 * ground.weights[k];
  nlohmann::json levels = nlohmann::json::array();
  // Energies are given relative to the first level, so the first entry is 0 and the list includes
  // the ground level itself.
  for (const EnergyLevel& level : ground.levels)
    levels.push_back({{"above_ground_eV", level.energy - ground.levels.front().energy},
                      {"degeneracy", level.degeneracy}});
  j["ground_state"] = {{"energy_eV", ground.levels.front().energy},
                       {"degeneracy", ground.levels.front().degeneracy},
                       {"weights_percent", weights},
                       {"metal_occupation", ground.metalOccupation},
                       {"lowest_levels", levels}};
  return j;
}

void printChargeTransfer(std::ostream& out, const IonDescription& ion, const SideReport& initial,
                         const SideReport& final, const GroundStateMakeUp& ground) {
  printSide(out, ion, "initial", initial);
  printSide(out, ion, "final", final);
  out << " ground state (lowest level of the initial Hamiltonian, degeneracy " << ground.levels.front().degeneracy
      << "):";
  // Reused for each short piece of the line; every piece is written out before the next one
  // overwrites it.
  char text[80];
  for (std::size_t k = 0; k < ground.weights.size(); ++k) {
    std::snprintf(text, sizeof text, " %s %.2f %%", configurationLabel(ion, initial.input.configurations[k]).c_str(),
                  100.0 * ground.weights[k]);
    out << (k ? "," : "") << text;
  }
  std::snprintf(text, sizeof text, "; metal occupation %.4f\n", ground.metalOccupation);
  out << text << " lowest levels above it (eV, degeneracy):";
  // Starts at 1 because level 0 is the ground level, whose degeneracy was printed above.
  for (std::size_t k = 1; k < ground.levels.size(); ++k) {
    std::snprintf(text, sizeof text, " %.4f (%d)", ground.levels[k].energy - ground.levels.front().energy,
                  ground.levels[k].degeneracy);
    out << text;
  }
  // With a single level the loop above printed nothing, so the searched window is stated to show
  // how far the emptiness reaches.
  if (ground.levels.size() < 2) {
    std::snprintf(text, sizeof text, " none within %.1f eV", ground.searchedEV);
    out << text;
  }
  out << "\n";
}
