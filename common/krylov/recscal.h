// recscal: the spectral intensity of a Lanczos chain at one complex energy.
//
// Computes: Im[ 1 / (alpha0 - z - beta0^2 / (alpha1 - z - ... / (alpha_{n-1} - z))) ]
//   with z = wr + i wi, evaluated from the bottom of the chain up: -Im G(z) of
//   the chain's resolvent, no 1/pi.
// Requires: alpha and beta of at least n entries (beta[n-1] is never read).
// Returns: the intensity, positive for wi > 0; NaN for n <= 0.
// Throws: nothing.
// Cost: n divisions, no allocation. recscalPoints evaluates many energies, eight
//   at a time, so that their independent divisions overlap in the processor
//   (several times the throughput of one energy after another).
#pragma once

double recscal(const double* alpha, const double* beta, int n, double wr, double wi);

// out[p] = recscal(alpha, beta, n, wr[p], wi[p]) for p < count (to rounding).
void recscalPoints(const double* alpha, const double* beta, int n, const double* wr, const double* wi, int count,
                   double* out);
