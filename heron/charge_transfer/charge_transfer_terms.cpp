/*
 * Supplies the list of charge-transfer terms and, for one side, the strength of each in every
 * configuration. Both functions work from the shell indices and configurations set up by
 * readChargeTransfer, so they come after it.
 */
#include "heron/charge_transfer/charge_transfer_terms.h"

#include "heron/charge_transfer/charge_transfer_reader.h"
#include "heron/charge_transfer/hybridisation.h"

std::vector<HamiltonianTerm> chargeTransferTerms(const IonDescription& ion) {
  const ChargeTransferInput& ct = ion.chargeTransfer;
  if (!ct.enabled) return {};
  std::vector<HamiltonianTerm> terms;
  terms.push_back({HamiltonianTerm::Delta, "delta", "delta"});
  terms.push_back({HamiltonianTerm::CoulombDD, "U_dd", "U_dd"});
  // The final side alone decides this, matching the reader, which accepts U_pd only when that side
  // has a core hole.
  if (coreHoles(ion, ion.final.activeOccupations) > 0) terms.push_back({HamiltonianTerm::CoulombPD, "U_pd", "U_pd"});
  for (const std::string& irrep : hybridisationIrreps(ct.symmetry)) {
    HamiltonianTerm t{HamiltonianTerm::Hybridisation, hoppingKey(irrep), hoppingKey(irrep)};
    t.irrep = irrep;
    terms.push_back(t);
  }
  if (ct.hasLigandField) terms.push_back({HamiltonianTerm::LigandCrystalField, "ligand_crystal_field", ""});
  return terms;
}

ChargeTransferSide chargeTransferSide(const IonDescription& ion, const ConfigurationInput& side) {
  const ChargeTransferInput& ct = ion.chargeTransfer;
  ChargeTransferSide s;
  // The side is recognised by address: a copy of ion.final would be given the initial hopping.
  s.V = &side == &ion.final ? ct.finalV : ct.V;
  const int full = ion.active.subshells[ct.ligandShell].count();
  const int n = ion.initial.activeOccupations[ct.metalShell];
  const int n0 = side.activeOccupations[ct.metalShell];
  const int c = coreHoles(ion, side.activeOccupations);
  for (const std::vector<int>& configuration : side.configurations) {
    const int h = full - configuration[ct.ligandShell];
    s.ligandHoles.push_back(h);
    s.delta.push_back(h * ct.delta);
    // With n = 8, n0 = 9 and one core hole, h = 1 gives 1 U_dd and -1 U_pd, and h = 2 gives 3 U_dd
    // and -2 U_pd.
    s.Udd.push_back((h * (n0 - n) + h * (h - 1) / 2.0) * ct.Udd);
    s.Upd.push_back(-h * c * ct.Upd);
  }
  return s;
}
