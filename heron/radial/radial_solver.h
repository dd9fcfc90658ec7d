// Self-consistent central-field solution of an atom or ion in the
// Hartree-Fock-Slater approximation (Herman-Skillman style): one local
// potential for all electrons, made of the nuclear attraction, the Hartree
// repulsion of the spherically averaged configuration, Slater's local exchange
// (X-alpha, alpha = 0.7) and the Latter tail, so that an electron far out sees
// the ion charge plus one. Orbitals are reduced radial functions on a
// logarithmic grid.
#pragma once

#include "heron/radial/radial_grid.h"

#include <vector>

// One subshell of a configuration: n, l and its (possibly fractional) occupation.
struct Subshell {
  int n;
  int l;
  double occupation;
};

struct RadialOrbital {
  int n, l;
  double occupation;
  double energy;          // orbital eigenvalue, Hartree
  std::vector<double> P;  // reduced radial function P(r) = r R(r) on the grid, normalised: integral of P^2 dr = 1, positive near the origin
};

struct CentralFieldSolution {
  int Z;
  std::vector<double> r;                // the radial grid, bohr (logarithmic; depends on Z only, so two configurations of one ion share it)
  std::vector<double> potential;        // V(r), potential energy of one electron in Hartree (nuclear + Hartree + exchange, Latter tail), used for spin-orbit
  std::vector<RadialOrbital> orbitals;  // one per occupied subshell, in the order given
  double totalEnergy;                   // Hartree
  int iterations = 0;                   // self-consistency cycles used

  // The orbital (n, l); throws std::out_of_range if the configuration has none.
  const RadialOrbital& orbital(int n, int l) const;
};

// Solves the Hartree-Fock-Slater equations for nuclear charge Z and the given
// occupied subshells (each (n, l) at most once, 0 < occupation <= 2(2l+1)).
// A one-electron configuration uses the bare nuclear potential (no
// self-interaction), so hydrogenic ions come out exact.
// Throws InputError on an invalid configuration or if the iteration fails.
// Cost: a few tens of cycles, each O(subshells * grid * bisection steps).
CentralFieldSolution solveCentralField(int Z, const std::vector<Subshell>& configuration);
