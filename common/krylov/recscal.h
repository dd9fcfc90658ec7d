// recscal: the spectral intensity of a Lanczos chain at one complex energy.
//
// Computes: Im[ 1 / (alpha0 - z - beta0^2 / (alpha1 - z - ... / (alpha_{n-1} - z))) ]
//   with z = wr + i wi, evaluated from the bottom of the chain up: -Im G(z) of
//   the chain's resolvent, no 1/pi.
// Requires: alpha and beta of at least n entries (beta[n-1] is never read).
// Returns: the intensity, positive for wi > 0; NaN for n <= 0.
// Throws: nothing.
// Cost: n complex divisions, no allocation.
#pragma once

double recscal(const double* alpha, const double* beta, int n, double wr, double wi);
