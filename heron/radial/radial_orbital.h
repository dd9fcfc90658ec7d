// What the radial solvers produce: reduced radial functions on the
// logarithmic grid of radialGrid, one per subshell of a configuration, with
// their energies. Both solvers (Hartree-Fock-Slater and Hartree-Fock) return a
// CentralFieldSolution, and everything downstream (Slater integrals,
// spin-orbit constants, configuration files) reads only this.
#pragma once

#include <string>
#include <vector>

struct RadialOrbital {
  int n, l;
  double occupation;
  double energy;          // orbital eigenvalue (Hartree-Fock: diagonal Lagrange multiplier), Hartree
  std::vector<double> P;  // reduced radial function P(r) = r R(r) on the grid, normalised: integral of P^2 dr = 1, positive near the origin
  // Relativistic radial equations only: the splitting of the j = l +- 1/2 levels of
  // this orbital's radial equation with the spin-orbit term in it, over its
  // first-order value (1 otherwise). See hartree_fock.h.
  double spinOrbitRatio = 1.0;
};

struct CentralFieldSolution {
  int Z;
  std::vector<double> r;                // the radial grid, bohr (logarithmic; depends on Z only, so two configurations of one ion share it)
  std::vector<double> potential;        // Hartree-Fock-Slater: V(r), the potential energy of one electron (nuclear + Hartree + exchange, Latter tail), used for spin-orbit;
                                        // Hartree-Fock: the nuclear attraction plus the Hartree repulsion of the whole configuration (no exchange)
  std::vector<RadialOrbital> orbitals;  // one per subshell, in the order given
  double totalEnergy;                   // Hartree
  int iterations = 0;                   // self-consistency cycles used
  std::string method = "hartree-fock-slater";  // "hartree-fock-slater" or "hartree-fock"
  bool relativistic = false;            // mass-velocity and Darwin corrections included in the radial equations

  // The orbital (n, l); throws std::out_of_range if the configuration has none.
  const RadialOrbital& orbital(int n, int l) const;
};
