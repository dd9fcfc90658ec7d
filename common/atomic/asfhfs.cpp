/*
 * Fills a configuration record from determinants and radial states handed over by the caller.
 * setDeterminants flattens the subspaces into one list and describes each as an index range, while
 * setRadial builds the (n, l) lookup and passes the samples to hfs. They touch separate fields, so
 * either may run first.
 */
#include "atomic/asfhfs.h"

#include <algorithm>
#include <utility>

asfhfs::asfhfs() {
  mappaparziali[0] = "H0base";
  mappaparziali[1] = "HCrist";
  parzialiattivi = 2;
  noforb.resize(0, 1);
  loforb.resize(0, 1);
}

void asfhfs::setDeterminants(int electrons, std::vector<std::vector<DETERMINANTE>> bySubspace) {
  nel = electrons;
  collezione.clear();
  for (auto& subspace : bySubspace)
    for (auto& d : subspace) collezione.push_back(std::move(d));
  n_det = static_cast<int>(collezione.size());
  nsottospazi = static_cast<int>(bySubspace.size());
  sottospazi.reset(new SOTTOSPAZIO[bySubspace.size()]);
  int start = 0;
  for (int s = 0; s < nsottospazi; ++s) {
    // Taken once collezione has stopped growing, since growth may move its storage. Subspaces of 3
    // and 2 determinants get [0, 3) and [3, 5).
    sottospazi[s].base_canonica = collezione.data();
    sottospazi[s].inizio = start;
    start += static_cast<int>(bySubspace[static_cast<std::size_t>(s)].size());
    sottospazi[s].fine = start;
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
  // Must come last, because the loops above still read states.
  hfs.setGridAndStates(std::move(grid), std::move(states));
}
