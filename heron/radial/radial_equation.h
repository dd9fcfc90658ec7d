// One bound state of the radial Schroedinger equation in a given central potential:
//   -1/2 P'' + (V(r) + l(l+1)/(2 r^2)) P = E P,   P(0) = 0, P(inf) = 0.
#pragma once

#include "heron/radial/radial_orbital.h"

#include <vector>

// Finds the bound state (n, l), i.e. the one with n - l - 1 nodes, of the
// potential V (Hartree, sampled on the logarithmic grid r of radialGrid, with
// V ~ -Z/r at the origin). Numerov integration in x = ln r outward to the
// outermost classical turning point and inward from where the state has
// decayed by e^-50; the energy is bracketed by node counting and refined by
// the matching condition (Newton step, bisection when it leaves the bracket).
// energyGuess only speeds things up. Returns the orbital with occupation 0,
// normalised, positive near the origin. Throws std::runtime_error if no such
// state is found on the grid. Cost O(grid) per trial energy, ~10 trials.
RadialOrbital solveRadialEquation(const std::vector<double>& r, const std::vector<double>& V, double Z, int n,
                                  int l, double energyGuess);
