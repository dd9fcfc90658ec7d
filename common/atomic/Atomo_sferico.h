// Atomo_sferico: the radial atom of a configuration, a radial grid and the reduced
// radial functions P(r) = r R(r) of its radial states sampled on it.
//
// Radial state k has quantum numbers (get_n(k), get_l(k)); getpsi()[k] points to its
// get_n_grille() samples. `trej` is the one shared 3j table of the suite.
#pragma once

#include <vector>

#include "atomic/Wignercoef.h"

class Atomo_sferico {
public:
  static const Wignercoef trej;

  // One radial state: its quantum numbers and samples on the grid.
  struct StatoRadiale {
    int n;
    int l;
    std::vector<double> p;
  };

  // Replaces grid and states. Every state must have one sample per grid point
  // (the configuration reader checks this). Cost O(total samples).
  void imposta(std::vector<double> griglia, std::vector<StatoRadiale> stati);

  int get_n_grille() const { return static_cast<int>(x.size()); }
  const double* getx() const { return x.data(); }
  int get_n_stati() const { return static_cast<int>(stati.size()); }
  const double* const* getpsi() const { return psi.data(); }
  int get_n(int k) const { return stati[static_cast<std::size_t>(k)].n; }
  int get_l(int k) const { return stati[static_cast<std::size_t>(k)].l; }

private:
  std::vector<double> x;
  std::vector<StatoRadiale> stati;
  std::vector<const double*> psi;  // psi[k] = stati[k].p.data()
};
