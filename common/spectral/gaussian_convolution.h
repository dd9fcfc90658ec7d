// Instrumental resolution: a spectrum convolved with a normalised Gaussian.
#pragma once

#include <vector>

// The spectrum given by `intensities` at `energies` (any strictly monotonic grid,
// even or not; the same length, at least one point), read as the straight line
// between neighbouring points and held at its end values beyond the two ends (so
// a constant stays constant and the tails of lines at the window's edges neither
// leak out nor fall off), convolved with the Gaussian of full width at half
// maximum `fwhm` and unit area, and returned at the same energies. Each segment's
// contribution is integrated in closed form (error functions), so the result is
// exact for that spectrum at any grid spacing; the area over the grid (trapezoidal
// rule) is kept to 1e-6 when the steps are below half the width and the weight of
// the spectrum lies well inside the grid. fwhm == 0 returns the
// intensities unchanged.
// Throws std::invalid_argument for a fwhm that is negative or not finite, grids
// of different lengths, an empty grid, or energies that are not strictly
// monotonic or not finite. Cost O(n k), k the grid points within 9 standard
// deviations of a point; memory the result.
std::vector<double> convolveGaussian(const std::vector<double>& energies, const std::vector<double>& intensities,
                                     double fwhm);
