/*
 * Builds each program's argument list, runs it as a child process in workdir and turns the outcome
 * into report entries. Both measure functions sum the CSR sizes of the matrices named on the
 * command line, pass them to addRun for the shared figures, and then check the result files.
 */
#include "bench/program_measures.h"

#include <sys/stat.h>

#include <cstdio>
#include <vector>

#include "bench/child_run.h"

namespace {

// Gives up to ten significant digits without trailing zeros, so 9.5 is passed as "9.5".
std::string num(double x) {
  char s[32];
  std::snprintf(s, sizeof s, "%.10g", x);
  return s;
}

bool nonEmptyFile(const std::string& path) {
  struct stat st {};
  // A failed stat ends the test early, so a missing file counts the same as an empty one.
  return stat(path.c_str(), &st) == 0 && st.st_size > 0;
}

// Levels of the ground window: the 3-fold lowest level alone.
constexpr double kWindow = 1e-3;
constexpr double kTemp = 1e-3;

void addRun(const std::string& name, const ChildResult& c, double matrices, Report& r) {
  r.check(name + " exits with status 0", c.exitStatus == 0);
  r.add({name + "_seconds", name + " complete run", c.seconds, "s"});
  r.add({name + "_peak_memory", name + " peak resident memory", c.peakBytes / 1e9, "GB"});
  // Only osprey gets a target. Pelican's empty target string makes hasTarget() false, so its ratio
  // is reported without a verdict and the 1.30 has no effect. The final false makes the bound an
  // upper limit.
  const bool target = name == "osprey";
  r.add({name + "_memory_vs_matrices", name + " peak memory / matrices in CSR", c.peakBytes / matrices,
         "ratio", target ? "<= 1.30" : "", 1.30, false});
}

}  // namespace

void measureOsprey(const SyntheticProblem& pb, const std::string& programDir,
                   const std::string& workdir, Report& r) {
  // The items are positional. With levels 0 and 10, the two differences become "9.5" and "12", on
  // either side of the level spacing.
  const std::vector<std::string> args = {
      pb.dipole[0].path, pb.dipole[1].path, pb.dipole[2].path, "1", pb.ground.path, "1.0",
      pb.excited.path, num(kWindow), num(kTemp), num(pb.excitedLevel - pb.groundLevel - 0.5),
      num(pb.excitedLevel - pb.groundLevel + 2.0), "400", pb.broadening};
  const ChildResult c = runChild(programDir + "/osprey", args, workdir, workdir + "/osprey.log");
  const double matrices = pb.ground.csrBytes() + pb.excited.csrBytes() + pb.dipole[0].csrBytes() +
                          pb.dipole[1].csrBytes() + pb.dipole[2].csrBytes();
  addRun("osprey", c, matrices, r);
  r.check("osprey writes its spectrum", nonEmptyFile(workdir + "/risultato"));
}

std::vector<std::string> pelicanItems(const SyntheticProblem& pb, double ei1, double ei2, int npi, int nit) {
  std::vector<std::string> args;
  // The outer loop repeats the whole set, so the order is D+, Dz, D-, D+, Dz, D- and not each
  // dipole twice in a row.
  for (int copy = 0; copy < 2; ++copy)
    for (const MatrixFile& d : pb.dipole) args.push_back(d.path);
  const std::vector<std::string> rest = {
      "1", pb.ground.path, "1.0", pb.excited.path, pb.ground.path, num(kWindow), num(kTemp),
      num(ei1), num(ei2), std::to_string(npi), "-1.5", "0", "200", pb.broadening, pb.broadening,
      std::to_string(nit), "1e-8"};
  args.insert(args.end(), rest.begin(), rest.end());
  return args;
}

void measurePelican(const SyntheticProblem& pb, const std::string& programDir,
                    const std::string& workdir, int nit, Report& r) {
  const double ene = pb.excitedLevel - pb.groundLevel + 0.5;
  const std::vector<std::string> args = pelicanItems(pb, ene, ene, 1, nit);
  const ChildResult c = runChild(programDir + "/pelican", args, workdir, workdir + "/pelican.log");
  // The ground Hamiltonian and the dipoles count twice because the command line names each of them
  // twice; the excited one appears once.
  double matrices = 2.0 * pb.ground.csrBytes() + pb.excited.csrBytes();
  for (const MatrixFile& d : pb.dipole) matrices += 2.0 * d.csrBytes();
  addRun("pelican", c, matrices, r);
  char suffix[32];
  // This format must match the energy in pelican's file names, or the check below fails: 10.5
  // becomes "1.050000e+01", giving fluorescence_0_0_1.050000e+01.
  std::snprintf(suffix, sizeof suffix, "%e", ene);
  bool files = true;
  for (const char* pair : {"0_0_", "0_1_", "2_0_", "2_1_"})
    files = files && nonEmptyFile(workdir + "/fluorescence_" + pair + suffix);
  r.check("pelican writes its four fluorescence files", files);
}
