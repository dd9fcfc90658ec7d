// The populated initial states of an ion and their moments: energy, thermal
// weight, and the expectation values of S^2, L^2 (given as S and L through
// X(X+1)), Sz, Lz and Jz of all active electrons.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "heron/atom/spin_orbitals.h"
#include "heron/manybody/determinant_basis.h"
#include "sparse/Sparsa3A.h"

struct StateMoments {
  double energy;  // file units, above the lowest state
  double weight;  // Boltzmann weight, the weights summing to 1
  double S2, L2;  // <S^2>, <L^2>
  double S, L;    // from S(S+1) = <S^2>, L(L+1) = <L^2>
  double Sz, Lz, Jz;
  double SzMetal, LzMetal;  // <Sz>, <Lz> of the electrons in the atomic subshells (the ligand shell left out)
};

// The states of H (symmetric, over `basis`) within `window` of the lowest, found
// by the suite's ground solver (krylov/Risolutore.h), weighted by exp(-(E - E0) /
// kT) (kT > 0, file units) among those with an exponent above -12, as osprey
// takes them. <S^2> = |S+ v|^2 + <Sz^2> + <Sz> (and the same for L) with S+ and L+
// the raising operators of all active electrons; Sz and Lz are diagonal in the
// determinants. Throws what the solver throws. Cost: the ground solve, then per
// state two sparse products.
std::vector<StateMoments> groundStateMoments(const Sparsa3A& H, const DeterminantBasis& basis,
                                             const SpinOrbitalSet& set, double window, double kT);

// The thermal average of each moment over the states. O(states).
StateMoments thermalAverage(const std::vector<StateMoments>& states);

// The states as JSON: {"states": [{"energy_eV", "weight", "S", "L", "S2", "L2",
// "Sz", "Lz", "Jz"}, ...], "average": {...}}, each with "Sz_metal" and
// "Lz_metal" as well when the ion has a ligand shell. O(states).
std::string groundStateJson(const std::vector<StateMoments>& states, bool ligandShell = false);

// A short English table of the states and their average on `out`, and the
// average over the metal's subshells alone when the ion has a ligand shell.
void printGroundState(std::ostream& out, const std::vector<StateMoments>& states, bool ligandShell = false);
