/*
 * Turns an ion description and its energy windows into the text files of a run: broadening tables,
 * a list of matrix files, and a bash script that starts the programs. Each writer composes its
 * whole text in memory before passing it to the ResultSet, so these functions share no state of
 * their own. What ties them together is file names: the script names both broadening tables and
 * the term matrices under initial/ and final/, so a rename must be made on both sides. Energies
 * meant for the programs go through 17-digit formatting in file units, while values for a reader
 * stay in eV.
 */
#include "heron/output/run_script.h"

#include <cstdio>
#include <sstream>

#include "heron/output/energy_units.h"

namespace {


// Seventeen significant digits let a double be read back as exactly the same value. The longest
// result, such as -1.7976931348623157e+308, has 24 characters and fits the buffer.
std::string number(double x) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.17g", x);
  return buffer;
}

// A value as the user wrote it (up to 15 significant digits).
std::string shortNumber(double x) {
  // Fifteen digits hide the binary rounding: 0.1 prints as 0.1, where the 17-digit form gives
  // 0.10000000000000001.
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.15g", x);
  return buffer;
}

// "prefix/t1.mtx 1.0 prefix/t2.mtx 1.0 ..." or just the file names.
std::string fileList(const std::vector<HamiltonianTerm>& terms, const std::string& prefix, bool weights) {
  // Each entry brings its own leading space, so the list can follow a word directly and an empty
  // term list adds nothing. The prefix must already end in a slash.
  std::string s;
  for (const HamiltonianTerm& t : terms) s += " " + prefix + t.name + ".mtx" + (weights ? " 1.0" : "");
  return s;
}

// `text` as one word for the shell: in single quotes, each ' written as '\''.
std::string shellQuoted(const std::string& text) {
  // Within single quotes the shell expands nothing, so a $ or a backquote in the text stays
  // literal. For example, it's becomes 'it'\''s'.
  std::string q = "'";
  for (char c : text) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

}  // namespace

void writeBroadeningTables(ResultSet& out, const std::string& outdir, const IonDescription& ion) {
  const SpectrumSettings& s = ion.spectrum;
  std::ostringstream t;
  // No edge widths means one constant width, written as a single row; its energy of 0.0 is only a
  // placeholder for the column.
  if (s.edgeWidths.empty()) {
    t << "# absorption (core-hole) broadening: constant half width at half maximum, " << s.broadening << " eV\n";
    t << "# energy   half-width (Hartree)\n";
    t << "0.0 " << number(toFileUnits(s.broadening)) << "\n";
  } else {
    // The pairs are photon energies as shown (shift included); the table is on
    // osprey's transition energies, before the shift.
    t << "# absorption (core-hole) broadening per edge: half width at half maximum (eV) at photon energy (eV)\n";
    for (const EdgeWidth& w : s.edgeWidths) t << "#   " << w.energy << " eV: " << w.width << " eV\n";
    t << "# linear between the rows, constant beyond; shift " << s.shift << " eV taken off the energies\n";
    t << "# energy   half-width (Hartree)\n";
    // Only the energy loses the shift, since a width is a difference: an edge shown at 640 eV with
    // a shift of 5 eV gives a row at 635 eV, then converted to file units.
    for (const EdgeWidth& w : s.edgeWidths)
      t << number(toFileUnits(w.energy - s.shift)) << " " << number(toFileUnits(w.width)) << "\n";
  }
  out.add(outdir + "/broadening.txt").write(t.str());
  std::ostringstream r;
  r << "# final-state broadening of the fluorescence maps: constant half width at half maximum, "
    << s.rixsBroadening << " eV\n";
  r << "# energy   half-width (Hartree)\n";
  r << "0.0 " << number(toFileUnits(s.rixsBroadening)) << "\n";
  out.add(outdir + "/rixs_broadening.txt").write(r.str());
}

void writeIngredientList(ResultSet& out, const std::string& outdir, const std::vector<HamiltonianTerm>& terms) {
  std::string text;
  for (const HamiltonianTerm& t : terms) text += t.name + " initial/" + t.name + ".mtx final/" + t.name + ".mtx\n";
  out.add(outdir + "/ingredients.txt").write(text);
}

void writeRunScript(ResultSet& out, const std::string& outdir, const IonDescription& ion,
                    const std::vector<HamiltonianTerm>& terms, const SpectrumWindow& w, const std::string& binDir) {
  const std::string path = outdir + "/run.sh";
  // The count stands before the file lists on the command lines, and all of them are built from
  // the same terms, so number and order agree.
  const std::string nh = std::to_string(terms.size());
  const std::string thermal = number(w.groundWindow) + " " + number(w.temperature);
  const SpectrumSettings& spectrum = ion.spectrum;
  // The circular matrices give D+, Dz, D- and the isotropic spectrum; the linear
  // ones Dx, Dy, Dz (and the average when no circular run is asked for).
  const bool circularRun = spectrum.circular || (spectrum.isotropic && !spectrum.linear);
  // Shared tail of both osprey calls. It begins and ends with a space, because dipole names come
  // before it and the output name follows. One term A gives " 1 initial/A.mtx 1.0 final/A.mtx
  // ...": the weight stands only after the initial matrix.
  const std::string hamiltonians = " " + nh + fileList(terms, "initial/", true) + fileList(terms, "final/", false) +
                                   " " + thermal + " " + number(w.first) + " " + number(w.last) + " " +
                                   std::to_string(spectrum.points) + " broadening.txt - - ";
  std::ostringstream s;
  // The script stops at the first failing program, so later steps never work on its missing
  // output. It changes to its own directory before using a relative name. SHIFT, GAUSSIAN and
  // RIXS_RESOLUTION remain in eV, unlike the energies given to osprey and pelican. The title is
  // free text and therefore quoted.
  s << "#!/usr/bin/env bash\n"
    << "# " << ion.element << ": " << ion.initial.text << " -> " << ion.final.text << ", written by heron from "
    << ion.path << "\n"
    << "# Dipoles (marlin), absorption spectra (osprey: circular.dat for D+, Dz, D-; linear.dat for\n"
    << "# Dx, Dy, Dz), the table absorption.dat (absorption_table: shift, Gaussian, named columns)\n"
    << "# and resonant fluorescence maps: pelican's files in rixs/, one map per polarisation channel\n"
    << "# and their sum in rixs_map_<channel>.dat (rixs_maps). Energies on the command lines are\n"
    << "# in Hartree-based file units (eV / " << number(kFileUnitInEV) << ").\n"
    << "# Programs' progress messages go to standard output, the short summary to standard error.\n"
    << "# Temperature " << shortNumber(spectrum.temperature) << " K; exchange " << shortNumber(ion.exchange)
    << " eV along z; Zeeman mu_B B = (" << shortNumber(ion.zeemanX) << ", 0, " << shortNumber(ion.zeeman)
    << ") eV, B = (" << shortNumber(ion.zeemanX / kBohrMagnetonEVPerTesla) << ", 0, "
    << shortNumber(ion.zeeman / kBohrMagnetonEVPerTesla) << ") T.\n"
    << "set -euo pipefail\n"
    << "# Idle OpenMP threads sleep through the serial phases (reading, composing) instead of\n"
    << "# spinning on the core the working thread needs; a policy set by the user stays.\n"
    << "export OMP_WAIT_POLICY=\"${OMP_WAIT_POLICY:-passive}\"\n"
    << "cd \"$(dirname \"$0\")\"\n"
    << "BIN=\"${XMULTIPLET_BIN:-" << binDir << "}\"\n"
    << "SHIFT=" << shortNumber(spectrum.shift) << "      # eV, added to every photon energy\n"
    << "GAUSSIAN=" << shortNumber(spectrum.gaussian) << "   # eV, FWHM of the instrumental Gaussian\n"
    << "RIXS_RESOLUTION=" << shortNumber(spectrum.rixsResolution) << "   # eV, FWHM of the spectrometer\n"
    << "TITLE=" << shellQuoted(ion.title.empty() ? ion.element + ": " + ion.initial.text + " -> " + ion.final.text
                                                 : ion.title)
    << "\n"
    << "\"$BIN/marlin\" initial.json final.json\n";
  std::string tableInputs;
  // An isotropic spectrum alone also takes this branch; with a linear run requested, the circular
  // one happens only if asked for itself.
  if (circularRun) {
    s << "\"$BIN/osprey\" dipoliPlus.dat dipoliZ.dat dipoliMinus.dat" << hamiltonians << "circular.dat\n";
    tableInputs += " --circular circular.dat";
  }
  if (spectrum.linear) {
    s << "\"$BIN/osprey\" dipoliX.dat dipoliY.dat dipoliZ.dat" << hamiltonians << "linear.dat\n";
    tableInputs += " --linear linear.dat";
  }
  // Working in rixs.partial means a failing pelican ends the script before the old rixs/ is
  // removed, and leftovers of such a run are cleared at the next start. Inputs need ../ there
  // because the working directory is one level deeper. Setting SKIP_RIXS=1 ends successfully after
  // the absorption table.
  s << "\"$BIN/absorption_table\"" << tableInputs << (spectrum.isotropic ? "" : " --no-isotropic")
    << " --shift \"$SHIFT\" --gaussian \"$GAUSSIAN\" --title \"$TITLE\" absorption.dat\n"
    << "echo \"absorption: $(pwd)/absorption.dat ($(head -2 absorption.dat | tail -1))\" >&2\n"
    << "if [ \"${SKIP_RIXS:-0}\" = 1 ]; then exit 0; fi\n"
    << "# The map is made in a folder of its own and replaces rixs/ whole when it is done.\n"
    << "rm -rf rixs.partial\n"
    << "mkdir rixs.partial\n"
    << "cd rixs.partial\n"
    << "\"$BIN/pelican\" ../dipoliPlus.dat ../dipoliZ.dat ../dipoliMinus.dat"
    << " ../dipoliPlus.dat ../dipoliZ.dat ../dipoliMinus.dat " << nh << fileList(terms, "../initial/", true)
    << fileList(terms, "../final/", false) << fileList(terms, "../initial/", false) << " " << thermal << " "
    << number(w.rixsFirst) << " " << number(w.rixsLast) << " " << w.rixsPoints << " "
    << number(w.lossFirst) << " " << number(w.lossLast) << " " << ion.spectrum.points
    << " ../broadening.txt ../rixs_broadening.txt 5000 1e-8\n"
    << "cd ..\n"
    << "rm -rf rixs\n"
    << "mv rixs.partial rixs\n"
    << "\"$BIN/rixs_maps\" --shift \"$SHIFT\" --resolution \"$RIXS_RESOLUTION\" --title \"$TITLE\" rixs rixs_map\n"
    << "echo \"maps: $(pwd)/rixs_map_{plus_xy,plus_z,minus_xy,minus_z,sum}.dat (pelican's files in rixs/)\" >&2\n";
  WholeFile& script = out.add(path);
  script.write(s.str());
  script.makeExecutable();
}
