// The charge-transfer settings of an ion: a ligand shell with the symmetry of
// the metal subshell (the last active one) and the configurations with up to
// `ligandHoles` electrons moved from the ligands to the metal, with their
// energies (delta, U_dd, U_pd), the metal-ligand hopping of each irreducible
// representation and the crystal field of the ligand shell. Energies in eV.
//
// Configuration energies (centres of gravity without hopping), for h ligand
// holes on one side whose base configuration has n0 metal electrons and c core
// holes, the initial base configuration having n:
//   E(h) - E(0) = h delta + (h (n0 - n) + h (h - 1) / 2) U_dd - h c U_pd,
// which gives E(d^n+1 L) - E(d^n) = delta, E(d^n+2 L2) - E(d^n+1 L) = delta + U_dd
// and, with a core hole, E(c d^n+2 L) - E(c d^n+1) = delta + U_dd - U_pd.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "heron/manybody/single_particle_operators.h"

struct ChargeTransferInput {
  bool enabled = false;
  int ligandHoles = 1;
  double delta = 0.0, Udd = 0.0, Upd = 0.0;
  std::string symmetry;                        // "Oh", "D4h" or "spherical"
  std::map<std::string, double> V, finalV;     // hopping by irrep ("" when spherical); finalV complete
  bool hasLigandField = false;
  CrystalField ligandField;
  int ligandShell = -1, metalShell = -1;       // active subshell indices
};
