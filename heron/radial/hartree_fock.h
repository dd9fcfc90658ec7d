// Configuration-average Hartree-Fock for an atom or ion: one radial function
// per subshell, the non-local exchange of every pair of subshells, and the
// orthogonality of subshells of one l kept exactly.
//
// The energy is the average over all states of the configuration,
//   E = sum_i w_i I(i) + sum_i w_i (w_i - 1)/2 E_ii + sum_i<j w_i w_j E_ij,
//   E_ii = F^0(ii) - (2l+1)/(4l+1) sum_k>0 (l k l; 0 0 0)^2 F^k(ii),
//   E_ij = F^0(ij) - 1/2 sum_k (l_i k l_j; 0 0 0)^2 G^k(ij),
// with I(i) the one-electron (kinetic and nuclear) energy of subshell i and
// w_i its occupation. Making E stationary with the orbitals normalised and
// those of one l orthogonal gives one integro-differential equation per
// subshell, coupled through Lagrange multipliers. They are solved in a
// B-spline basis (bspline_basis.h): each orbital is the eigenvector of its own
// Fock operator in the space orthogonal to the occupied orbitals of its l with
// lower n, which puts the multipliers <i|F_o|o> into the equation of the outer
// orbital o of each pair and none into that of the inner one i. Between two
// closed subshells that is exact (the energy does not change when they mix,
// and the orbitals come out canonical); where one of the two is open (a 2p5
// core hole under 3p6) it is the convention of Cowan's Hartree-Fock program,
// whose published parameters it reproduces to 0.1 %: the inner orbital is the
// lowest solution of its own equation, the outer one is kept orthogonal to it.
// Asked for, stationaryPairs instead turns each such pair to the angle where
// the energy is stationary against mixing the two (the symmetric multipliers
// w_i <j|F_i|i> = w_j <i|F_j|j> that exact stationarity requires; a core hole
// is then a saddle point the hole could fall out of, found by its turning
// angle); G^1(2p,3d) of Ni2+ 2p5 3d9 comes out 2.7 % larger that way. The
// iteration starts from the Hartree-Fock-Slater field and is accelerated by
// Anderson mixing of the orbitals.
//
// Relativistic corrections (optional): the kinetic energy of each orbital
// becomes p (K/2) p with K = 1 / (1 + alpha^2 (e - V) / 2), e its orbital
// energy and V the nuclear plus Hartree potential it sees. To first order in
// alpha^2 this is the kinetic energy plus the mass-velocity term
// -(alpha^2/2)(e - V)^2 and the Darwin term (alpha^2/8) laplacian V; unlike
// these, it stays bounded near heavy nuclei. Spin-orbit coupling is not in
// the radial equations (it is the multiplet's zeta).
#pragma once

#include <string>
#include <vector>

#include "heron/atom/subshell.h"
#include "heron/radial/radial_orbital.h"

struct HartreeFockOptions {
  bool relativistic = false;     // mass-velocity and Darwin corrections
  bool stationaryPairs = false;  // symmetric multipliers between an open and another subshell of one l
  int maxIterations = 400;       // the iteration gives up after these
};

// Whether heron includes the relativistic corrections by default for nuclear
// charge Z: from Z = 21 (scandium) on, where they change the 2p core-hole
// Slater integrals and spin-orbit constants by one percent and more.
bool relativisticByDefault(int Z);

// Solves the configuration-average Hartree-Fock equations for nuclear charge Z
// and the given subshells (each (n, l) at most once, 0 <= occupation <= 2(2l+1),
// at least one electron, not more electrons than Z). A subshell with occupation 0
// gets the orbital of an electron added to the configuration (the field of all
// the others, orthogonal to the occupied orbitals of its l).
// The orbitals come back on the grid of radialGrid(Z), in the order given;
// totalEnergy is E above, orbital energies are the diagonal multipliers.
// Throws InputError on an invalid configuration, and InputError naming the
// configuration if the iteration does not converge or leaves an occupied
// orbital unbound or reaching the end of the basis (80 bohr).
// Cost: O(iterations * (subshells * basis^3 + exchange pairs * basis * order^2 * points per interval)),
// about 0.1 s for a rare-earth ion.
CentralFieldSolution solveHartreeFock(int Z, const std::vector<Subshell>& configuration,
                                      const HartreeFockOptions& options = {});

// The configuration as text, for messages: "Z = 28, 1s2 2s2 2p5 3s2 3p6 3d9".
std::string configurationLabel(int Z, const std::vector<Subshell>& configuration);
