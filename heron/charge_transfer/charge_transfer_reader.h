// Reads the optional [charge_transfer] table of an ion description and sets up
// the configurations of both sides.
//
//   [charge_transfer]
//   ligand_holes = 2      # configurations with 0 .. ligand_holes ligand holes (>= 1, default 1)
//   delta = 4.7           # eV, E(d^n+1 L) - E(d^n)
//   U_dd = 7.3            # eV, E(d^n+2 L2) - E(d^n+1 L) - delta
//   U_pd = 8.5            # eV, core-hole attraction; only with a core hole in the final configuration
//   V_eg = 2.06           # eV, hopping of each irrep: Oh V_eg, V_t2g; D4h V_b1g, V_a1g,
//   V_t2g = 1.21          #   V_b2g, V_eg; without [crystal_field] (and for f) one V
//   ligand_tenDq = 1.44   # eV, ligand crystal field (D4h also ligand_Ds, ligand_Dt)
//   [charge_transfer.final]
//   V_eg = 1.85           # final-state hopping; the initial value where not given
//
// The symmetry is that of [crystal_field] ("spherical" without one). The ligand
// shell (1, l) of the metal subshell's l (d or f) joins the active set, full in
// the configurations as written; each side then gains the configurations with
// h = 1 .. ligand_holes electrons moved from it to the metal shell, while the
// metal shell has room. Without the table each side is its one configuration.
// Throws InputError "<file>: charge_transfer.<key>: <what>" for a key it does
// not know, a V of another symmetry, a number of ligand holes below 1, U_pd
// without a core hole, a metal subshell that is not d or f or is empty in the
// initial configuration, and more than 64 active spin-orbitals.
#pragma once

#include <toml++/toml.h>

#include "heron/ion_description.h"

void readChargeTransfer(const toml::table& root, IonDescription& ion);

// Number of core holes of a configuration: electrons missing from the atomic
// subshells other than the metal one, against the initial configuration written.
int coreHoles(const IonDescription& ion, const std::vector<int>& occupations);
