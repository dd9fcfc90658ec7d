// The Hamiltonian terms of charge transfer, each its own ingredient file so that
// a weight scales it alone: "delta", "U_dd", "U_pd" (when the final
// configuration has a core hole), one hopping term per representation
// ("V_eg", "V_t2g", ... or "V") and "ligand_crystal_field" when given.
//
// delta, U_dd and U_pd are constant within each configuration: for h ligand
// holes the coefficients of charge_transfer_input.h (0 in the configurations
// as written), so that they alone, with the average, set every configuration's
// centre of gravity. The hopping joins configurations h and h + 1 and has no
// part inside one. Cost O(configurations) per side.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "heron/ion_description.h"
#include "heron/manybody/hamiltonian_terms.h"

// The terms above, in that order; empty without charge transfer.
std::vector<HamiltonianTerm> chargeTransferTerms(const IonDescription& ion);

// One side's charge-transfer strengths: per configuration (the side's
// `configurations` order) the energy in eV of each of delta, U_dd and U_pd, and
// the hopping of each representation.
struct ChargeTransferSide {
  std::vector<int> ligandHoles;
  std::vector<double> delta, Udd, Upd;
  std::map<std::string, double> V;
};

ChargeTransferSide chargeTransferSide(const IonDescription& ion, const ConfigurationInput& side);
