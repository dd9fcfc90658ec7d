// Atomo_sferico: the radial atom of a configuration, a radial grid and the reduced
// radial functions P(r) = r R(r) of its radial states sampled on it.
//
// Radial state k has quantum numbers (getN(k), getL(k)); getpsi()[k] points to its
// get_n_grille() samples, valid until the next setGridAndStates. A ligand shell
// (isLigand(k)) is a state without samples: orbitals on the neighbouring atoms,
// orthonormal among themselves and orthogonal to every atomic state, so its
// overlaps are 1 with itself and 0 with anything else, never integrated. The accessors
// are O(1) and check nothing: k must lie in 0 .. get_n_stati()-1. `trej` is the
// one shared 3j table of the suite (momenta up to 4), built before main.
#pragma once

#include <vector>

#include "atomic/Wignercoef.h"

class Atomo_sferico {
public:
  static const Wignercoef trej;

  // One radial state: its quantum numbers and samples on the grid.
  struct RadialState {
    int n;
    int l;
    std::vector<double> p;  // empty for a ligand shell
    bool ligand = false;
  };

  // Replaces grid and states. Every state must have one sample per grid point
  // (the configuration reader checks this). Throws only std::bad_alloc. Cost
  // O(number of states); the samples are moved, not copied.
  void setGridAndStates(std::vector<double> grid, std::vector<RadialState> states);

  int get_n_grille() const { return static_cast<int>(x.size()); }
  const double* getx() const { return x.data(); }
  int get_n_stati() const { return static_cast<int>(states.size()); }
  const double* const* getpsi() const { return psi.data(); }
  int getN(int k) const { return states[static_cast<std::size_t>(k)].n; }
  int getL(int k) const { return states[static_cast<std::size_t>(k)].l; }
  bool isLigand(int k) const { return states[static_cast<std::size_t>(k)].ligand; }
  bool hasLigands() const;

private:
  std::vector<double> x;
  std::vector<RadialState> states;
  std::vector<const double*> psi;  // psi[k] = states[k].p.data()
};
