// The ready command lines for an ion (run.sh) and the broadening tables.
//
// run.sh, run from OUTDIR (it changes there itself), calls
//   marlin initial.json final.json  -> dipoliPlus/Minus/Z.dat and the linear dipoliX/Y.dat
//   osprey ... circular.dat         -> energy (eV), D+, Dz, D- intensities (if asked for)
//   osprey ... linear.dat           -> energy (eV), Dx, Dy, Dz intensities (if asked for)
//   absorption_table ...            -> absorption.dat: shifted, Gaussian, named columns
//   pelican ... (in rixs.partial/, then renamed rixs/) -> fluorescence_<a>_<b>_<energy> files
//   rixs_maps ...                   -> rixs_map_<channel>.dat, one map per polarisation channel
// The programs are taken from $XMULTIPLET_BIN, by default the directory heron ran from.
// Each writer adds its files to `out`, to be put in place with the rest of the run.
// The fluorescence map takes the initial configuration as the final state of the
// emission (the core hole is filled again by the active shell: resonant inelastic
// scattering), so the emission dipoles are the absorption dipoles themselves.
#pragma once

#include <string>
#include <vector>

#include "heron/manybody/hamiltonian_terms.h"
#include "heron/ion_description.h"
#include "io/result_set.h"

// Energies of the run, in file units (see energy_units.h).
struct SpectrumWindow {
  double groundWindow;         // DENE: eigenstates kept above the ground state
  double temperature;          // k_B T
  double first, last;          // absorption grid (transition energies)
  double rixsFirst, rixsLast;  // incoming energies of the fluorescence map
  int rixsPoints;
  double lossFirst, lossLast;  // fluorescence offsets: emitted minus incoming energy
};

// broadening.txt: the absorption half width, constant (ion.spectrum.broadening) or
// per edge (ion.spectrum.edgeWidths, their energies less the shift);
// rixs_broadening.txt: the constant final-state half width of the maps.
void writeBroadeningTables(ResultSet& out, const std::string& outdir, const IonDescription& ion);

// ingredients.txt: "<term> initial/<term>.mtx final/<term>.mtx" per term.
void writeIngredientList(ResultSet& out, const std::string& outdir, const std::vector<HamiltonianTerm>& terms);

// run.sh (executable). `binDir` is the default program directory.
void writeRunScript(ResultSet& out, const std::string& outdir, const IonDescription& ion,
                    const std::vector<HamiltonianTerm>& terms, const SpectrumWindow& window, const std::string& binDir);
