// The ion description: the TOML file given to heron (element, active subshells,
// initial and final configuration with optional parameter values, crystal field,
// fields along z, and spectrum settings).
//
// Optional table [spectrum] (settings of the ready command lines in run.sh):
//   temperature = 10.0          # K
//   broadening = 0.3            # eV, half width at half maximum of the absorption,
//                               # or per edge: [[852.0, 0.25], [869.0, 0.6]], pairs
//                               # (photon energy as shown, half width), interpolated
//   gaussian = 0.0              # eV, FWHM of the instrumental Gaussian
//   shift = 0.0                 # eV, added to every photon energy shown
//   points = 1000               # absorption grid points
//   polarisations = ["circular", "isotropic"]   # and/or "linear"
//   rixs_broadening = 0.1       # eV, final-state half width of the fluorescence maps
//   rixs_points = 12            # incoming energies of the fluorescence map
//   rixs_incoming = [850.0, 858.0]  # eV, photon energies of the map (default: main edge)
//   rixs_step = 0.1             # eV, their step (replaces rixs_points)
//   rixs_loss = [-1.0, 10.0]    # eV, energy-loss range of the map
//   rixs_resolution = 0.05      # eV, FWHM of the spectrometer along the loss
// Energies are kept in eV here; the builder converts them.
//
// Slater-integral scale (the computed values times a factor; given values are
// used as they are): top-level slater_scale = 0.8 for every integral of both
// configurations; [initial] or [final] slater_scale = 0.8 for one configuration,
// or a table of factors per integral ("F2(3d,3d)" = 0.7) with the others at the
// top-level factor.
//
// Optional top-level keys choosing the radial orbitals:
//   radial = "hartree-fock"         # (default) configuration-average Hartree-Fock,
//                                   # spin-orbit constants by Blume-Watson
//   radial = "hartree-fock-slater"  # the local-exchange central field, spin-orbit
//                                   # constants from its potential
//   orbitals = "frozen"             # the final configuration keeps the initial
//                                   # one's radial functions (default "relaxed")
// Optional table [charge_transfer] (heron/charge_transfer/charge_transfer_reader.h).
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
#include "heron/charge_transfer/charge_transfer_input.h"

struct ConfigurationInput {
  std::string text;                     // as written, e.g. "[Ar] 3d8"
  std::vector<Subshell> shells;         // parsed, ascending by (n, l)
  std::vector<int> activeOccupations;   // per active subshell (canonical order)
  std::map<std::string, double> given;  // parameter values given in the file, eV
  double slaterScale = 1.0;             // factor on the computed Slater integrals
  bool ownSlaterScale = false;          // slaterScale given for this configuration
  std::map<std::string, double> integralScale;  // per-integral factors replacing slaterScale
  // The configurations of this side: the one written first, then those with
  // ligand holes (occupations per active subshell, ligand shell included).
  std::vector<std::vector<int>> configurations;
};

enum class RadialMethod { kHartreeFock, kHartreeFockSlater };

// A half width at a photon energy (both eV, the energy as shown: shift included).
struct EdgeWidth {
  double energy, width;
};

struct SpectrumSettings {
  double temperature = 10.0;      // K
  double broadening = 0.3;        // eV HWHM, the constant width when edgeWidths is empty
  std::vector<EdgeWidth> edgeWidths;  // ascending energies; widths interpolated between
  double gaussian = 0.0;          // eV FWHM
  double shift = 0.0;             // eV
  bool circular = true, linear = false, isotropic = true;
  int points = 1000;
  bool hasRange = false;          // range given
  double range[2] = {0, 0};       // eV, photon energies as shown (shift included)
  double rixsBroadening = 0.1;    // eV HWHM
  int rixsPoints = 12;
  bool hasRixsPoints = false;     // rixs_points given
  bool hasRixsIncoming = false;   // rixs_incoming given
  double rixsIncoming[2] = {0, 0};  // eV, photon energies as shown (shift included)
  double rixsStep = 0.0;          // eV; 0: rixsPoints (given or by default) decides
  bool hasRixsLoss = false;
  double rixsLoss[2] = {0, 0};    // eV, energy loss (incoming - emitted)
  double rixsResolution = 0.0;    // eV, FWHM of the spectrometer's Gaussian along the loss
};

struct IonDescription {
  std::string path;
  std::string element;
  int Z = 0;
  RadialMethod radial = RadialMethod::kHartreeFock;
  bool relativistic = false;
  bool frozenOrbitals = false;  // the final configuration keeps the initial radial functions
  SpinOrbitalSet active;  // the active subshells, canonical order
  ConfigurationInput initial, final;
  bool hasCrystalField = false;
  CrystalField crystalField;  // eV
  double exchange = 0.0;      // eV
  double zeeman = 0.0;        // eV, mu_B B along z
  double zeemanX = 0.0;       // eV, mu_B B along x
  std::string title;          // shown on the plots; empty: none given
  SpectrumSettings spectrum;
  ChargeTransferInput chargeTransfer;
};

// The Bohr magneton in eV per tesla (CODATA 2018).
inline constexpr double kBohrMagnetonEVPerTesla = 5.7883818060e-5;

// Reads and checks the ion description in `path`. Every problem throws InputError
// naming the file and the key (or the line, for TOML syntax errors): unknown keys
// (with the valid keys of that table and the nearest one) and parameter names, missing keys, wrong types, bad configuration strings,
// different electron counts, a crystal field on a subshell that is not d, an
// unknown radial method, relativistic corrections asked of Hartree-Fock-Slater.
IonDescription readIonDescription(const std::string& path);

// The same for the text of an ion description held in memory; `path` names it in
// the messages (and in run.sh).
IonDescription readIonDescriptionText(const std::string& text, const std::string& path);
