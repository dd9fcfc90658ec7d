// recscal: spectral intensity of a Lanczos chain at one complex energy.
//
// Returns Im[ 1 / (alpha0 - z - beta0^2 / (alpha1 - z - ... / (alpha_{n-1} - z))) ]
// with z = wr + i wi, evaluated from the bottom of the chain up: -Im G(z) of the
// chain's resolvent, positive for wi > 0, no 1/pi. beta[n-1] is never read.
// Cost: n complex divisions, no allocation. n <= 0 returns NaN.
#pragma once

double recscal(const double* alpha, const double* beta, int n, double wr, double wi);
