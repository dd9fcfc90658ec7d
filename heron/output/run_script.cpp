#include "heron/output/run_script.h"

#include <cstdio>
#include <sstream>

#include "heron/output/energy_units.h"

namespace {


std::string number(double x) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.17g", x);
  return buffer;
}

// "prefix/t1.mtx 1.0 prefix/t2.mtx 1.0 ..." or just the file names.
std::string fileList(const std::vector<HamiltonianTerm>& terms, const std::string& prefix, bool weights) {
  std::string s;
  for (const HamiltonianTerm& t : terms) s += " " + prefix + t.name + ".mtx" + (weights ? " 1.0" : "");
  return s;
}

}  // namespace

void writeBroadeningTables(ResultSet& out, const std::string& outdir, const IonDescription& ion) {
  auto table = [&](const std::string& name, double eV, const std::string& what) {
    std::ostringstream t;
    t << "# " << what << ": constant half width at half maximum, " << eV << " eV\n";
    t << "# energy   half-width (Hartree)\n";
    t << "0.0 " << number(toFileUnits(eV)) << "\n";
    out.add(outdir + "/" + name).write(t.str());
  };
  table("broadening.txt", ion.spectrum.broadening, "absorption (core-hole) broadening");
  table("rixs_broadening.txt", ion.spectrum.rixsBroadening, "final-state broadening of the fluorescence maps");
}

void writeIngredientList(ResultSet& out, const std::string& outdir, const std::vector<HamiltonianTerm>& terms) {
  std::string text;
  for (const HamiltonianTerm& t : terms) text += t.name + " initial/" + t.name + ".mtx final/" + t.name + ".mtx\n";
  out.add(outdir + "/ingredients.txt").write(text);
}

void writeRunScript(ResultSet& out, const std::string& outdir, const IonDescription& ion,
                    const std::vector<HamiltonianTerm>& terms, const SpectrumWindow& w, const std::string& binDir) {
  const std::string path = outdir + "/run.sh";
  const std::string nh = std::to_string(terms.size());
  const std::string thermal = number(w.groundWindow) + " " + number(w.temperature);
  std::ostringstream s;
  s << "#!/usr/bin/env bash\n"
    << "# " << ion.element << ": " << ion.initial.text << " -> " << ion.final.text << ", written by heron from "
    << ion.path << "\n"
    << "# Dipoles (marlin), absorption spectrum absorption.dat (osprey: energy in eV, D+, Dz, D-)\n"
    << "# and a resonant fluorescence map in rixs/ (pelican). Energies on the command lines are\n"
    << "# in Hartree-based file units (eV / " << number(kFileUnitInEV) << ").\n"
    << "set -euo pipefail\n"
    << "# Idle OpenMP threads sleep through the serial phases (reading, composing) instead of\n"
    << "# spinning on the core the working thread needs; a policy set by the user stays.\n"
    << "export OMP_WAIT_POLICY=\"${OMP_WAIT_POLICY:-passive}\"\n"
    << "cd \"$(dirname \"$0\")\"\n"
    << "BIN=\"${XMULTIPLET_BIN:-" << binDir << "}\"\n"
    << "\"$BIN/marlin\" initial.json final.json\n"
    << "\"$BIN/osprey\" dipoliPlus.dat dipoliZ.dat dipoliMinus.dat " << nh << fileList(terms, "initial/", true)
    << fileList(terms, "final/", false) << " " << thermal << " " << number(w.first) << " " << number(w.last) << " "
    << ion.spectrum.points << " broadening.txt - - absorption.dat\n"
    << "if [ \"${SKIP_RIXS:-0}\" = 1 ]; then exit 0; fi\n"
    << "mkdir -p rixs\n"
    << "cd rixs\n"
    << "\"$BIN/pelican\" ../dipoliPlus.dat ../dipoliZ.dat ../dipoliMinus.dat"
    << " ../dipoliPlus.dat ../dipoliZ.dat ../dipoliMinus.dat " << nh << fileList(terms, "../initial/", true)
    << fileList(terms, "../final/", false) << fileList(terms, "../initial/", false) << " " << thermal << " "
    << number(w.first) << " " << number(w.last) << " " << ion.spectrum.rixsPoints << " " << number(w.lossFirst)
    << " " << number(w.lossLast) << " " << ion.spectrum.points
    << " ../broadening.txt ../rixs_broadening.txt 5000 1e-8\n";
  WholeFile& script = out.add(path);
  script.write(s.str());
  script.makeExecutable();
}
