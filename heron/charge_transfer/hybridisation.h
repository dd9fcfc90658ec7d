// The hopping between the metal subshell and its ligand shell, one operator per
// irreducible representation of the site symmetry.
//
// The ligand shell has the metal subshell's symmetry orbital by orbital, so the
// hopping keeps each representation: for representation G with projector P_G on
// the (2l+1) orbitals |m> of momentum l,
//   T_G = sum over spin, m, m' of P_G(m, m') (d+_m L_m' + L+_m' d_m),
// and the hopping Hamiltonian is sum_G V_G T_G. The real combinations of the d
// orbitals give (in the |m> basis, the crystal field's convention):
//   Oh:  eg = {|0>, (|2>+|-2>)/sqrt2},  t2g = {|1>, |-1>, (|2>-|-2>)/sqrt2};
//   D4h: a1g = {|0>}, b1g = {(|2>+|-2>)/sqrt2}, b2g = {(|2>-|-2>)/sqrt2},
//        eg = {|1>, |-1>};
//   spherical (any l): one representation "" holding every orbital.
// Cost O(orbitals^2).
#pragma once

#include <string>
#include <vector>

#include "heron/atom/spin_orbitals.h"
#include "heron/manybody/second_quantized.h"

// The representations of a symmetry ("Oh", "D4h", "spherical"), in input order.
std::vector<std::string> hybridisationIrreps(const std::string& symmetry);

// The key naming a representation's hopping: "V_eg", or "V" for "".
std::string hoppingKey(const std::string& irrep);

// P_G as a (2l+1) x (2l+1) matrix, row and column m + l. Requires l = 2 for Oh
// and D4h (throws std::invalid_argument otherwise, or for an unknown name).
std::vector<std::vector<double>> irrepProjector(const std::string& symmetry, const std::string& irrep, int l);

// T_G between active subshells `metal` and `ligand` (same l).
OneBodyOperator hoppingOperator(const SpinOrbitalSet& set, int metal, int ligand,
                                const std::vector<std::vector<double>>& projector);
