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
  if (f.serial == fichier::LETTURA) {
    nlohmann::json documento;
    try {
      documento = nlohmann::json::parse(f.file);
    } catch (const nlohmann::json::exception& e) {  // bad syntax, or a number out of range
      throw InputError(f.nome + ": not valid JSON: " + e.what());
    }
    leggi_configurazione(documento, f.nome, *this);
    return;
  }
  if (f.serial != fichier::SCRITTURA) throw InputError(f.nome + ": file is not open");
  f.file << testo(f.nome);
}

std::string asfhfs::testo(const std::string& nome) const {
  const nlohmann::json documento = configurazione_in_json(*this);
  asfhfs controllo;
  leggi_configurazione(documento, nome, controllo);
  return documento.dump() + '\n';
}

void asfhfs::imposta_determinanti(int elettroni, std::vector<std::vector<DETERMINANTE>> perSottospazio) {
  nel = elettroni;
  collezione.clear();
  for (auto& lista : perSottospazio)
    for (auto& d : lista) collezione.push_back(std::move(d));
  n_det = static_cast<int>(collezione.size());
  nsottospazi = static_cast<int>(perSottospazio.size());
  sottospazi.reset(new SOTTOSPAZIO[perSottospazio.size()]);
  int inizio = 0;
  for (int s = 0; s < nsottospazi; ++s) {
    sottospazi[s].base_canonica = collezione.data();
    sottospazi[s].inizio = inizio;
    inizio += static_cast<int>(perSottospazio[static_cast<std::size_t>(s)].size());
    sottospazi[s].fine = inizio;
  }
}

void asfhfs::imposta_radiale(std::vector<double> griglia, std::vector<Atomo_sferico::StatoRadiale> stati) {
  int nmax = 0, lmax = 0;
  for (const auto& st : stati) {
    nmax = std::max(nmax, st.n);
    lmax = std::max(lmax, st.l);
  }
  num_orbitale.resize(stati.empty() ? 0 : nmax + 1, stati.empty() ? 0 : lmax + 1);
  for (int n = 0; n < num_orbitale.rows(); ++n)
    for (int l = 0; l < num_orbitale.columns(); ++l) num_orbitale(n, l) = -1;
  nstati = static_cast<int>(stati.size());
  N.clear();
  L.clear();
  for (int k = 0; k < nstati; ++k) {
    const auto& st = stati[static_cast<std::size_t>(k)];
    num_orbitale(st.n, st.l) = k;
    N.push_back(st.n);
    L.push_back(st.l);
  }
  hfs.imposta(std::move(griglia), std::move(stati));
}
