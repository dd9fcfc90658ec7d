/*
 * Builds a Problem in one of two ways and composes Hamiltonians from it. From an ion description,
 * the model supplies the ingredients and the two configurations between which the dipoles are
 * computed; from files, matrices are loaded and their shapes checked. Both ways end in
 * setLinearDipoles, which needs the circular dipoles already filled. Composing only reads the
 * ingredients, so one Problem serves any number of weight sets.
 */
#include "problem.h"

#include <sstream>

#include "atomic/asfhfs.h"
#include "heron/output/configuration_file.h"
#include "io/input_error.h"
#include "marlin/dipolo.h"
#include "marlin/incompatible_configurations.h"
#include "marlin/linear_polarisations.h"
#include "spectral/componiH.h"

namespace xmultiplet {

void Problem::composeOne(const std::vector<std::unique_ptr<Sparsa3A>>& ingredients, const std::vector<double>& weights,
                         Sparsa3A& H, const std::string& label) const {
  // Clearing first lets a caller reuse H for new weights. weights is indexed without a test, so it
  // needs an entry per ingredient; compose makes sure of that, a direct caller must do so itself.
  H.pulisci();
  for (std::size_t i = 0; i < ingredients.size(); ++i) H.sommaFast(*ingredients[i], weights[i]);
  checkHamiltonian(H, names, label);
}

void Problem::compose(const std::vector<double>& weights, Sparsa3A& Hbase, Sparsa3A& Hex) const {
  if (weights.size() != names.size())
    throw InputError("weights: " + std::to_string(weights.size()) + " given for " + std::to_string(names.size()) +
                     " ingredients");
  composeOne(ground, weights, Hbase, "ground Hamiltonian");
  composeOne(excited, weights, Hex, "excited Hamiltonian");
}

void setLinearDipoles(Problem& p) {
  marlin::linearPolarisations(p.dipoles[0], p.dipoles[2], p.linear[0], p.linear[1]);
  // Dz belongs to both sets, so it is taken over as it is; only Dx and Dy are made from D+ and D-.
  p.linear[2].inizializza(p.dipoles[1]);
}

std::unique_ptr<Problem> problemFromIon(const IonDescription& ion) {
  auto p = std::make_unique<Problem>();
  std::ostringstream log;
  p->model = buildIonModel(ion, log);
  const IonModel& m = *p->model;
  for (const HamiltonianTerm& t : m.terms) p->names.push_back(t.name);
  // The model keeps its ingredients; the problem shares their coefficients.
  for (std::size_t t = 0; t < m.terms.size(); ++t) {
    p->ground.push_back(std::make_unique<Sparsa3A>());
    p->ground.back()->inizializza(*m.initial.ingredients[t]);
    p->excited.push_back(std::make_unique<Sparsa3A>());
    p->excited.back()->inizializza(*m.final.ingredients[t]);
  }
  asfhfs initial, final;
  fillConfigurationRecord(initial, ion.active, m.initial.basis, m.initial.solution);
  fillConfigurationRecord(final, ion.active, m.final.basis, m.final.solution);
  std::ostringstream quiet;
  try {
    // The outputs are passed as D+, D-, Dz while the Problem stores D+, Dz, D-, hence the indices
    // 0, 2, 1. What dipolo prints goes to quiet and stays out of the problem's log.
    dipolo(initial, final, p->dipoles[0], p->dipoles[2], p->dipoles[1], quiet);
  } catch (const IncompatibleConfigurations& e) {
    throw InputError(ion.path + ": the two configurations cannot be paired: " + e.reason);
  }
  setLinearDipoles(*p);
  p->log = log.str();
  return p;
}

namespace {

void loadSquare(Sparsa3A& H, const std::string& path, long& size, const std::string& side) {
  H.inizializza(path, 1.0);
  if (H.rows() != H.cols())
    throw InputError(path + ": a Hamiltonian ingredient must be square, this one is " + std::to_string(H.rows()) +
                     " x " + std::to_string(H.cols()));
  // A negative size means that no file of this side has been read yet. If the first has 10 rows,
  // size becomes 10 and a later one with 12 is refused.
  if (size >= 0 && H.rows() != size)
    throw InputError(path + ": " + std::to_string(H.rows()) + " rows, the other " + side + " ingredients " +
                     std::to_string(size));
  size = H.rows();
}

}  // namespace

std::unique_ptr<Problem> problemFromFiles(const std::string dipoles[3], const std::vector<std::string>& names,
                                          const std::vector<std::string>& groundFiles,
                                          const std::vector<std::string>& excitedFiles) {
  if (names.empty()) throw InputError("at least one Hamiltonian ingredient is needed");
  if (groundFiles.size() != names.size() || excitedFiles.size() != names.size())
    throw InputError("one ground and one excited file are needed per ingredient name");
  auto p = std::make_unique<Problem>();
  p->names = names;
  long n0 = -1, n1 = -1;
  for (std::size_t t = 0; t < names.size(); ++t) {
    p->ground.push_back(std::make_unique<Sparsa3A>());
    loadSquare(*p->ground.back(), groundFiles[t], n0, "ground");
    p->excited.push_back(std::make_unique<Sparsa3A>());
    loadSquare(*p->excited.back(), excitedFiles[t], n1, "excited");
  }
  for (int i = 0; i < 3; ++i) {
    p->dipoles[i].inizializza(dipoles[i], 1.0);
    // names is not empty, so the loop above has set both n0 and n1. With 10 ground and 60 excited
    // states each dipole must be 60 x 10.
    if (p->dipoles[i].rows() != n1 || p->dipoles[i].cols() != n0)
      throw InputError(dipoles[i] + ": a dipole matrix must be " + std::to_string(n1) + " x " + std::to_string(n0) +
                       " (excited x ground), this one is " + std::to_string(p->dipoles[i].rows()) + " x " +
                       std::to_string(p->dipoles[i].cols()));
  }
  setLinearDipoles(*p);
  return p;
}

}  // namespace xmultiplet
