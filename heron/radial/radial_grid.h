// The logarithmic radial grid of the central-field solver and quadratures on it.
//
// Points r_i = exp(x0 + i h) / Z are equally spaced in x = ln(Z r), so one grid
// serves every ion of one element and resolves the nucleus and the tail alike.
// Integrals over r are done in x (dr = r dx) with Simpson's rule.
#pragma once

#include <vector>

// Step in x = ln(Z r) of every radial grid.
constexpr double kRadialStep = 1.0 / 80.0;

// The grid for nuclear charge Z (>= 1): from 1e-5/Z bohr to at least 80 bohr,
// an odd number of points (about 1300 for hydrogen, 1650 for Z = 80).
std::vector<double> radialGrid(int Z);

// Weights w_i with  integral F(r) dr ~ sum_i w_i F(r_i)  on a grid made by
// radialGrid (Simpson's rule in x, so error O(h^4)). Expects an odd number of
// points; cost O(grid).
std::vector<double> radialWeights(const std::vector<double>& r);

// The potential function of a radial charge density rho(r) (charge per unit r):
//   Y^k(r) = r^-(k+1) integral_0^r s^k rho(s) ds + r^k integral_r^inf rho(s) s^-(k+1) ds,
// built by one outward and one inward cumulative pass (four-point rule per
// interval, error O(h^4)). Y^0 of the electron density is the Hartree potential.
// Cost O(grid).
std::vector<double> coulombPotentialY(int k, const std::vector<double>& rho, const std::vector<double>& r);
