// The ion description: the TOML file given to heron (element, active subshells,
// initial and final configuration with optional parameter values, crystal field,
// fields along z, and spectrum settings).
//
// Optional table [spectrum] (settings of the ready command lines in run.sh):
//   temperature = 10.0          # K
//   broadening = 0.3            # eV, half width at half maximum of the absorption
//   points = 1000               # absorption grid points
//   rixs_broadening = 0.1       # eV, final-state half width of the fluorescence maps
//   rixs_points = 12            # incoming energies of the fluorescence map
// Energies are kept in eV here; the builder converts them.
//
// Optional top-level keys choosing the radial orbitals:
//   radial = "hartree-fock"         # (default) configuration-average Hartree-Fock,
//                                   # spin-orbit constants by Blume-Watson
//   radial = "hartree-fock-slater"  # the local-exchange central field, spin-orbit
//                                   # constants from its potential
//   relativistic = true             # mass-velocity and Darwin corrections in the
//                                   # Hartree-Fock equations; default true from
//                                   # Z = 21 on, false below (and with Hartree-Fock-Slater)
#pragma once

#include <map>
#include <string>
#include <vector>

#include "heron/atom/subshell.h"
#include "heron/manybody/single_particle_operators.h"
#include "heron/atom/spin_orbitals.h"

struct ConfigurationInput {
  std::string text;                     // as written, e.g. "[Ar] 3d8"
  std::vector<Subshell> shells;         // parsed, ascending by (n, l)
  std::vector<int> activeOccupations;   // per active subshell (canonical order)
  std::map<std::string, double> given;  // parameter values given in the file, eV
};

enum class RadialMethod { kHartreeFock, kHartreeFockSlater };

struct SpectrumSettings {
  double temperature = 10.0;      // K
  double broadening = 0.3;        // eV HWHM
  int points = 1000;
  double rixsBroadening = 0.1;    // eV HWHM
  int rixsPoints = 12;
};

struct IonDescription {
  std::string path;
  std::string element;
  int Z = 0;
  RadialMethod radial = RadialMethod::kHartreeFock;
  bool relativistic = false;
  SpinOrbitalSet active;  // the active subshells, canonical order
  ConfigurationInput initial, final;
  bool hasCrystalField = false;
  CrystalField crystalField;  // eV
  double exchange = 0.0;      // eV
  double zeeman = 0.0;        // eV
  SpectrumSettings spectrum;
};

// Reads and checks the ion description in `path`. Every problem throws InputError
// naming the file and the key (or the line, for TOML syntax errors): unknown keys
// and parameter names, missing keys, wrong types, bad configuration strings,
// different electron counts, a crystal field on a subshell that is not d, an
// unknown radial method, relativistic corrections asked of Hartree-Fock-Slater.
IonDescription readIonDescription(const std::string& path);
