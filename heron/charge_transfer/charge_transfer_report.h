// The charge-transfer part of heron's report: the settings, each configuration
// of both sides with its centre of gravity and size, and the make-up of the
// initial Hamiltonian's lowest level (weights in percent, metal occupation,
// the lowest levels above it). As JSON under "charge_transfer" in
// parameters.json, and as lines of the printed summary.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "heron/charge_transfer/charge_transfer_terms.h"
#include "heron/charge_transfer/ground_state.h"
#include "heron/ion_description.h"

// "3d8", "3d9 L", "2p5 3d10 L2": the atomic active subshells that are not full
// (the metal one always), then the ligand holes.
std::string configurationLabel(const IonDescription& ion, const std::vector<int>& occupations);

// One side as reported: its charge-transfer strengths, the average energy (eV)
// of its configuration as written, and the determinants of each configuration.
struct SideReport {
  const ConfigurationInput& input;
  const ChargeTransferSide& side;
  double averageEV;
  std::vector<int> determinants;
};

nlohmann::json chargeTransferJson(const IonDescription& ion, const SideReport& initial, const SideReport& final,
                                  const GroundStateMakeUp& ground);

void printChargeTransfer(std::ostream& out, const IonDescription& ion, const SideReport& initial,
                         const SideReport& final, const GroundStateMakeUp& ground);
