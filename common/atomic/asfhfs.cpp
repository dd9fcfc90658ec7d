#include "atomic/asfhfs.h"

#include <algorithm>
#include <utility>

#include "io/input_error.h"
#include "atomic/configuration_json.h"

asfhfs::asfhfs() {
  mappaparziali[0] = "H0base";
  mappaparziali[1] = "HCrist";
  parzialiattivi = 2;
  noforb.resize(0, 1);
  loforb.resize(0, 1);
}

void asfhfs::serializza(fichier& f) {
  if (f.serial == fichier::kReading) {
    nlohmann::json document;
    try {
      document = nlohmann::json::parse(f.file);
    } catch (const nlohmann::json::exception& e) {  // bad syntax, or a number out of range
      throw InputError(f.name + ": not valid JSON: " + e.what());
    }
    readConfiguration(document, f.name, *this);
    return;
  }
  if (f.serial != fichier::kWriting) throw InputError(f.name + ": file is not open");
  f.file << text(f.name);
}

std::string asfhfs::text(const std::string& name) const {
  const nlohmann::json document = configurationToJson(*this);
  asfhfs check;
  readConfiguration(document, name, check);
  return document.dump() + '\n';
}

void asfhfs::setDeterminants(int electrons, std::vector<std::vector<DETERMINANTE>> bySubspace) {
  nel = electrons;
  collezione.clear();
  for (auto& subspace : bySubspace)
    for (auto& d : subspace) collezione.push_back(std::move(d));
  n_det = static_cast<int>(collezione.size());
  nsottospazi = static_cast<int>(bySubspace.size());
  sottospazi.reset(new SOTTOSPAZIO[bySubspace.size()]);
  int inizio = 0;
  for (int s = 0; s < nsottospazi; ++s) {
    sottospazi[s].base_canonica = collezione.data();
    sottospazi[s].inizio = inizio;
    inizio += static_cast<int>(bySubspace[static_cast<std::size_t>(s)].size());
    sottospazi[s].fine = inizio;
  }
}

void asfhfs::setRadial(std::vector<double> grid, std::vector<Atomo_sferico::RadialState> states) {
  int nmax = 0, lmax = 0;
  for (const auto& st : states) {
    nmax = std::max(nmax, st.n);
    lmax = std::max(lmax, st.l);
  }
  num_orbitale.resize(states.empty() ? 0 : nmax + 1, states.empty() ? 0 : lmax + 1);
  for (int n = 0; n < num_orbitale.rows(); ++n)
    for (int l = 0; l < num_orbitale.columns(); ++l) num_orbitale(n, l) = -1;
  nstati = static_cast<int>(states.size());
  N.clear();
  L.clear();
  for (int k = 0; k < nstati; ++k) {
    const auto& st = states[static_cast<std::size_t>(k)];
    num_orbitale(st.n, st.l) = k;
    N.push_back(st.n);
    L.push_back(st.l);
  }
  hfs.setGridAndStates(std::move(grid), std::move(states));
}
