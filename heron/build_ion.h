// The whole job of heron for one ion: central-field solutions and radial
// parameters of both configurations, determinant bases, one Hamiltonian
// ingredient per term and configuration, the populated initial states and their
// moments (heron/manybody/ground_state_report.h) and the spectra's energies
// (buildIonModel, in memory); then the configuration files, the ingredient
// files, the parameters file, ground_state.json, broadening tables,
// ingredients.txt and run.sh (writeIonModel).
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "heron/charge_transfer/charge_transfer_terms.h"
#include "heron/ion_description.h"
#include "heron/manybody/determinant_basis.h"
#include "heron/manybody/ground_state_report.h"
#include "heron/manybody/hamiltonian_terms.h"
#include "heron/output/run_script.h"
#include "heron/radial/radial_parameters.h"
#include "sparse/Sparsa3A.h"

// One configuration of a built ion.
struct BuiltConfiguration {
  CentralFieldSolution solution;
  RadialParameters parameters;  // computed and used values, eV
  DeterminantBasis basis;
  ChargeTransferSide chargeTransfer;  // configuration energies, with charge transfer only
  // The ingredient of every term of the ion's list, in its order: square, of the
  // basis' size, in file units (eV / kFileUnitInEV), the term's strength included.
  std::vector<std::unique_ptr<Sparsa3A>> ingredients;
  std::pair<double, double> extremes;  // lowest and highest eigenvalue estimates of their sum
};

// An ion built in memory: what heron's files hold, before they are written.
struct IonModel {
  IonDescription ion;
  std::vector<HamiltonianTerm> terms;
  BuiltConfiguration initial, final;
  ParameterValue edge;                   // eV
  SpectrumWindow window;                 // the spectra's energies, file units (run.sh's numbers)
  std::vector<StateMoments> groundStates;  // the populated initial states
  nlohmann::json chargeTransferReport;     // the ground state's make-up, with charge transfer only
};

// Builds the ion: orbitals and parameters of both configurations (the parameter
// table goes to `log`), their bases, every ingredient and the populated initial
// states. Throws InputError naming the configuration when its central field
// cannot be solved or its basis is too large; std::bad_alloc. Writes nothing.
// Cost: two central-field solutions, the term matrices, one short Lanczos chain
// per configuration and the ground solve of the initial one.
std::unique_ptr<IonModel> buildIonModel(const IonDescription& ion, std::ostream& log);

// Refuses, before anything is written, an output folder that cannot hold the
// files of an ion with these terms (InputError naming the first path that fails).
void checkOutputFolder(const std::string& outdir, const std::vector<HamiltonianTerm>& terms);

// Writes the files of a built ion into `outdir` (checked first with
// checkOutputFolder); `binDir` is the default directory of the programs named in
// run.sh. The files are written to temporary files and put in place together at
// the end, so a run that fails leaves an earlier result in OUTDIR as it was.
// Progress goes to `log`, a few lines of summary in English (the ion, the bases,
// the ground state, what to run next) to `summary`. Throws InputError naming the
// file that cannot be written.
void writeIonModel(const IonModel& model, const std::string& outdir, const std::string& binDir, std::ostream& log,
                   std::ostream& summary);

// heron's run: the output folder is checked before anything is computed, then
// the ion is built and written.
void buildIon(const IonDescription& ion, const std::string& outdir, const std::string& binDir, std::ostream& log,
              std::ostream& summary);
