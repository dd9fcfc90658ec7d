#include "heron/build_ion.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>

#include "io/whole_file.h"
#include "io/input_error.h"
#include "heron/output/configuration_file.h"
#include "heron/manybody/determinant_basis.h"
#include "heron/manybody/ground_state_report.h"
#include "heron/output/energy_units.h"
#include "heron/manybody/hamiltonian_terms.h"
#include "heron/output/parameters_report.h"
#include "heron/radial/radial_parameters.h"
#include "heron/output/run_script.h"
#include "heron/manybody/spectral_range.h"
#include "heron/manybody/term_matrices.h"
#include "heron/charge_transfer/charge_transfer_report.h"
#include "heron/charge_transfer/charge_transfer_terms.h"
#include "heron/charge_transfer/ground_state.h"
#include "heron/atom/subshell_name.h"

namespace {

constexpr double kBoltzmannEVPerK = 8.617333262e-5;

// Every term of one configuration, their sum in `total` and the extreme
// eigenvalue estimates of that sum (file units). The terms are independent and
// are built on the OpenMP threads, each into its own matrix; an exception of the
// first failing term (in the list's order) is passed on.
void buildIngredients(const IonDescription& ion, BuiltConfiguration& c, double averageEV,
                      const std::vector<HamiltonianTerm>& terms, Sparsa3A& total) {
  const ConfigurationTerms context{ion, c.basis, c.parameters, averageEV,
                                   ion.chargeTransfer.enabled ? &c.chargeTransfer : nullptr};
  const long count = static_cast<long>(terms.size());
  std::vector<std::unique_ptr<Sparsa3A>> built(terms.size());
  std::vector<std::exception_ptr> failure(terms.size());
#pragma omp parallel for schedule(dynamic, 1)
  for (long t = 0; t < count; ++t) {
    try {
      auto H = std::make_unique<Sparsa3A>();
      buildTermMatrix(terms[t], context, *H);
      built[t] = std::move(H);
    } catch (...) {
      failure[t] = std::current_exception();
    }
  }
  for (const std::exception_ptr& f : failure)
    if (f) std::rethrow_exception(f);
  std::vector<const Sparsa3A*> parts;
  for (auto& H : built) {
    parts.push_back(H.get());
    c.ingredients.push_back(std::move(H));
  }
  sumTerms(parts, total);
  c.extremes = ritzExtremes(total);
}

void writeIngredients(ResultSet& out, const BuiltConfiguration& c, const std::vector<HamiltonianTerm>& terms,
                      const std::string& dir, std::ostream& log) {
  std::filesystem::create_directories(dir);
  for (std::size_t t = 0; t < terms.size(); ++t) {
    const Sparsa3A& H = *c.ingredients[t];
    H.scrivi(out.add(dir + "/" + terms[t].name + ".mtx"));
    log << " wrote " << dir << "/" << terms[t].name << ".mtx (" << H.nnz() << " entries)\n";
  }
}

std::vector<HamiltonianTerm> termsOf(const IonDescription& ion) {
  const TermSwitches switches{ion.hasCrystalField, ion.exchange != 0.0, ion.zeeman != 0.0 || ion.zeemanX != 0.0};
  auto terms = hamiltonianTerms(ion.active, ion.initial.configurations, ion.final.configurations, switches);
  for (HamiltonianTerm& t : chargeTransferTerms(ion)) terms.push_back(std::move(t));
  return terms;
}

// With frozen orbitals the final configuration takes the initial radial
// functions: each atomic active subshell occupied on the final side must have one.
void checkFrozenOrbitals(const IonDescription& ion, const CentralFieldSolution& initial) {
  for (std::size_t s = 0; s < ion.active.subshells.size(); ++s) {
    const ActiveSubshell& a = ion.active.subshells[s];
    if (a.ligand) continue;
    bool occupied = false;
    for (const auto& c : ion.final.configurations) occupied = occupied || c[s] > 0;
    bool present = false;
    for (const RadialOrbital& o : initial.orbitals) present = present || (o.n == a.n && o.l == a.l);
    if (occupied && !present)
      throw InputError(ion.path + ": orbitals: \"frozen\" gives the final configuration the initial radial "
                       "functions, but the initial configuration leaves " + subshellName(a.n, a.l) + " empty");
  }
}

std::vector<int> determinantsPerConfiguration(const DeterminantBasis& basis) {
  std::vector<int> count(basis.configurations, 0);
  for (int k : basis.configurationOf) ++count[k];
  return count;
}

// The configuration weights of the ground state, the metal shell's occupation
// and the configuration energies, printed to `log` and kept for parameters.json.
nlohmann::json chargeTransferMakeUp(const IonModel& m, const Sparsa3A& groundH, std::ostream& log) {
  const IonDescription& ion = m.ion;
  std::vector<int> metalElectrons;
  for (const auto& c : ion.initial.configurations) metalElectrons.push_back(c[ion.chargeTransfer.metalShell]);
  const GroundStateMakeUp ground = groundStateMakeUp(groundH, m.initial.basis, metalElectrons);
  const SideReport initialReport{ion.initial, m.initial.chargeTransfer, 0.0,
                                 determinantsPerConfiguration(m.initial.basis)};
  const SideReport finalReport{ion.final, m.final.chargeTransfer, m.edge.used,
                               determinantsPerConfiguration(m.final.basis)};
  printChargeTransfer(log, ion, initialReport, finalReport, ground);
  return chargeTransferJson(ion, initialReport, finalReport, ground);
}

}  // namespace

// The output folder and its initial/ and final/ must be folders or not exist yet,
// and no file heron writes may be a folder or a file its owner cannot write.
void checkOutputFolder(const std::string& outdir, const std::vector<HamiltonianTerm>& terms) {
  namespace fs = std::filesystem;
  if (outdir.empty()) throw InputError("the output folder name is empty");
  std::error_code ec;
  for (const std::string& folder : {outdir, outdir + "/initial", outdir + "/final"})
    if (fs::exists(folder, ec) && !fs::is_directory(folder, ec))
      throw InputError(folder + ": exists and is not a folder");
  if (!fs::exists(outdir, ec)) {
    // Made with its missing parents: the nearest folder that exists must take new entries.
    fs::path esistente = fs::absolute(outdir, ec).parent_path();
    while (!esistente.empty() && !fs::exists(esistente, ec) && esistente != esistente.root_path())
      esistente = esistente.parent_path();
    if (!fs::is_directory(esistente, ec) || !isWritable((esistente / ".heron-probe").string()))
      throw InputError(outdir + ": the folder cannot be created");
    return;
  }
  std::vector<std::string> files = {"initial.json",        "final.json",      "parameters.json",
                                    "ground_state.json",   "broadening.txt",  "rixs_broadening.txt",
                                    "ingredients.txt",     "run.sh"};
  for (const HamiltonianTerm& t : terms)
    for (const char* side : {"initial/", "final/"}) files.push_back(side + t.name + ".mtx");
  for (const std::string& f : files) {
    const std::string path = outdir + "/" + f;
    const bool inNewFolder = !fs::exists(fs::path(path).parent_path(), ec);
    if (inNewFolder || isWritable(path)) continue;
    const bool readOnly = fs::exists(path, ec) && !fs::is_directory(path, ec) && !mayReplace(path);
    throw InputError(path + (readOnly ? ": is read-only; heron does not replace it" : ": cannot be created"));
  }
}

namespace {

// The incoming energies of the map. Given: the range (photon energies as shown,
// so less the shift) and the step or the point count. By default the main edge
// (L3, M5, ...): the transitions from the lowest one up to the highest less the
// spin-orbit splitting (l + 1/2) zeta of the core hole, but at most half that
// splitting above the lowest, padded by two half widths, in steps of half the
// half width (at most 60 points).
void setRixsIncoming(const IonDescription& ion, const RadialParameters& final, double lowest, double highest,
                     SpectrumWindow& window) {
  const SpectrumSettings& s = ion.spectrum;
  window.rixsPoints = s.rixsPoints;
  if (s.hasRixsIncoming) {
    window.rixsFirst = toFileUnits(s.rixsIncoming[0] - s.shift);
    window.rixsLast = toFileUnits(s.rixsIncoming[1] - s.shift);
  } else {
    double splitting = 0.0;
    for (std::size_t k = 0; k < ion.active.subshells.size(); ++k) {
      const bool hole = ion.final.activeOccupations[k] < ion.initial.activeOccupations[k];
      const std::string zeta = spinOrbitParameterName(static_cast<int>(k), ion.active);
      if (hole && final.values.count(zeta))
        splitting = (ion.active.subshells[k].l + 0.5) * final.values.at(zeta).used;
    }
    const double half = toFileUnits(s.broadening);
    // The final configuration's states reach further than the lines of the
    // spectrum (far more so in an f shell): the edge is taken no wider than half
    // the splitting.
    const double top = splitting > 0.0 ? std::max(lowest, std::min(highest - toFileUnits(splitting),
                                                                    lowest + 0.5 * toFileUnits(splitting)))
                                       : highest;
    window.rixsFirst = lowest - 2.0 * half;
    window.rixsLast = top + 2.0 * half;
    if (!s.hasRixsPoints)
      window.rixsPoints = std::min(60, 1 + static_cast<int>(std::ceil((window.rixsLast - window.rixsFirst) / (0.5 * half))));
  }
  if (s.rixsStep > 0.0)
    window.rixsPoints = 1 + static_cast<int>(std::floor((window.rixsLast - window.rixsFirst) / toFileUnits(s.rixsStep) + 1e-9));
  window.rixsPoints = std::max(window.rixsPoints, 2);
}

}  // namespace

std::unique_ptr<IonModel> buildIonModel(const IonDescription& ion, std::ostream& log) {
  auto model = std::make_unique<IonModel>();
  IonModel& m = *model;
  m.ion = ion;
  m.terms = termsOf(ion);
  log << " " << ion.element << " (Z = " << ion.Z << "): " << ion.initial.text << " -> " << ion.final.text << "\n";
  m.initial.solution = solveConfiguration(ion, ion.initial);
  m.final.solution = solveConfiguration(ion, ion.final);
  if (ion.frozenOrbitals) checkFrozenOrbitals(ion, m.initial.solution);
  m.initial.parameters = radialParameters(ion, ion.initial, m.initial.solution);
  m.final.parameters = radialParameters(ion, ion.final, m.final.solution);
  m.edge = edgeValue(ion, m.initial.solution, m.final.solution);
  printParameters(log, {m.initial.parameters, m.initial.solution}, {m.final.parameters, m.final.solution}, m.edge);

  m.initial.basis = buildDeterminantBasis(ion.active, ion.initial.configurations);
  m.final.basis = buildDeterminantBasis(ion.active, ion.final.configurations);
  log << " determinants: initial " << m.initial.basis.size() << ", final " << m.final.basis.size() << "\n";
  if (ion.chargeTransfer.enabled) {
    m.initial.chargeTransfer = chargeTransferSide(ion, ion.initial);
    m.final.chargeTransfer = chargeTransferSide(ion, ion.final);
  }

  Sparsa3A groundH, excitedH;
  buildIngredients(ion, m.initial, 0.0, m.terms, groundH);
  buildIngredients(ion, m.final, m.edge.used, m.terms, excitedH);
  const auto& ground = m.initial.extremes;
  const auto& excited = m.final.extremes;
  if (ion.chargeTransfer.enabled) m.chargeTransferReport = chargeTransferMakeUp(m, groundH, log);

  // Grid: the range given, or every transition from the ground state into the
  // final configuration, padded by ten absorption half widths (the widest, when
  // they differ per edge) and three Gaussian widths; the map's energy losses cover the spread of the
  // initial configuration, padded by ten final-state half widths.
  const SpectrumSettings& spectrum = ion.spectrum;
  double widest = spectrum.broadening;
  for (const EdgeWidth& w : spectrum.edgeWidths) widest = std::max(widest, w.width);
  const double kT = toFileUnits(kBoltzmannEVPerK * spectrum.temperature);
  const double pad = toFileUnits(10.0 * widest + 3.0 * spectrum.gaussian);
  SpectrumWindow& window = m.window;
  window.groundWindow = 20.0 * kT;
  window.temperature = kT;
  window.first = excited.first - ground.first - pad;
  window.last = excited.second - ground.first + pad;
  if (spectrum.hasRange) {
    window.first = toFileUnits(spectrum.range[0] - spectrum.shift);
    window.last = toFileUnits(spectrum.range[1] - spectrum.shift);
  }
  const double lossPad = toFileUnits(10.0 * spectrum.rixsBroadening);
  window.lossFirst = -(ground.second - ground.first) - lossPad;
  window.lossLast = lossPad;
  if (spectrum.hasRixsLoss) {
    window.lossFirst = -toFileUnits(spectrum.rixsLoss[1]);
    window.lossLast = -toFileUnits(spectrum.rixsLoss[0]);
  }
  setRixsIncoming(ion, m.final.parameters, excited.first - ground.first, excited.second - ground.first, window);
  m.groundStates = groundStateMoments(groundH, m.initial.basis, ion.active, window.groundWindow, window.temperature);
  return model;
}

void writeIonModel(const IonModel& m, const std::string& outdir, const std::string& binDir, std::ostream& log,
                   std::ostream& summary) {
  checkOutputFolder(outdir, m.terms);
  const IonDescription& ion = m.ion;
  // Every file goes to a temporary file first; all are put in place at the end.
  ResultSet out;
  std::filesystem::create_directories(outdir);
  writeConfigurationFile(out, outdir + "/initial.json", ion.active, m.initial.basis, m.initial.solution);
  writeConfigurationFile(out, outdir + "/final.json", ion.active, m.final.basis,
                         ion.frozenOrbitals ? m.initial.solution : m.final.solution);
  writeIngredients(out, m.initial, m.terms, outdir + "/initial", log);
  writeIngredients(out, m.final, m.terms, outdir + "/final", log);

  writeParametersJson(out, outdir + "/parameters.json", {m.initial.parameters, m.initial.solution},
                      {m.final.parameters, m.final.solution}, m.edge,
                      ion.chargeTransfer.enabled ? &m.chargeTransferReport : nullptr);
  writeBroadeningTables(out, outdir, ion);
  writeIngredientList(out, outdir, m.terms);
  const SpectrumWindow& window = m.window;
  out.add(outdir + "/ground_state.json").write(groundStateJson(m.groundStates, ion.chargeTransfer.enabled));
  printGroundState(log, m.groundStates, ion.chargeTransfer.enabled);
  writeRunScript(out, outdir, ion, m.terms, window, binDir);
  out.commit();
  log << " transition energies " << window.first * kFileUnitInEV << " .. " << window.last * kFileUnitInEV
      << " eV; run " << outdir << "/run.sh for the spectra\n";
  const StateMoments a = thermalAverage(m.groundStates);
  char line[200];
  std::snprintf(line, sizeof line, "S = %.3f, L = %.3f, Sz = %+.3f, Lz = %+.3f, Jz = %+.3f", a.S, a.L, a.Sz, a.Lz,
                a.Jz);
  summary << "heron: " << ion.element << " " << ion.initial.text << " -> " << ion.final.text << ": "
          << m.initial.basis.size() << " and " << m.final.basis.size() << " determinants\n"
          << "heron: ground state at " << ion.spectrum.temperature << " K, " << m.groundStates.size()
          << " populated state(s): " << line << " (" << outdir << "/ground_state.json)\n"
          << "heron: spectra next: bash " << outdir << "/run.sh\n";
}

void buildIon(const IonDescription& ion, const std::string& outdir, const std::string& binDir, std::ostream& log,
              std::ostream& summary) {
  checkOutputFolder(outdir, termsOf(ion));
  writeIonModel(*buildIonModel(ion, log), outdir, binDir, log, summary);
}
