// integrate: the integral of a function sampled on a non-uniform grid, from the
// first grid point to the last.
//
// f[k] is the function at radius x[k], k < n, x strictly increasing. On every
// interval [x_k, x_k+1] the function is replaced by the quintic through the six
// nearest samples (x_k-2 .. x_k+3, shifted inwards at the two ends) and that
// quintic is integrated exactly (three-point Gauss-Legendre). The rule is sixth
// order in the local spacing: on a 1000-point logarithmic grid from 1e-6 to 120
// bohr a hydrogenic 1s density integrates to 1 within 1e-10. Fewer than six
// points: the interpolating polynomial of all of them (n = 2 is the trapezoid).
// n < 2 gives 0. Neither array is changed; nothing is thrown or allocated.
// Cost O(n), about 120 flops per point.
#pragma once

double integrate(const double* f, const double* x, int n);
