// Gauss-Legendre quadrature on [-1, 1]: the n-point rule, exact for
// polynomials of degree up to 2n - 1.
//
// gaussLegendre(n, x, w) requires n >= 1 and leaves the nodes in x, ascending,
// and their weights in w (both resized to n); the nodes are the roots of the
// Legendre polynomial P_n, found by Newton's method from Tricomi's estimate, to
// about 1e-16. Throws nothing. Cost O(n^2) per Newton step, a few steps a node.
#pragma once

#include <vector>

void gaussLegendre(int n, std::vector<double>& x, std::vector<double>& w);
