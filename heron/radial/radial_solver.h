// Self-consistent central-field solution of an atom or ion in the
// Hartree-Fock-Slater approximation (Herman-Skillman style): one local
// potential for all electrons, made of the nuclear attraction, the Hartree
// repulsion of the spherically averaged configuration, Slater's local exchange
// (X-alpha, alpha = 0.7) and the Latter tail, so that an electron far out sees
// the ion charge plus one. Orbitals are reduced radial functions on a
// logarithmic grid.
#pragma once

#include "heron/atom/subshell.h"
#include "heron/radial/radial_grid.h"
#include "heron/radial/radial_orbital.h"

#include <vector>

// Solves the Hartree-Fock-Slater equations for nuclear charge Z and the given
// occupied subshells (each (n, l) at most once, 0 < occupation <= 2(2l+1)).
// A one-electron configuration uses the bare nuclear potential (no
// self-interaction), so hydrogenic ions come out exact.
// Throws InputError on an invalid configuration or if the iteration fails.
// Cost: a few tens of cycles, each O(subshells * grid * bisection steps).
CentralFieldSolution solveCentralField(int Z, const std::vector<Subshell>& configuration);
