// A rigid energy shift of a spectrum, for aligning it with a measured edge.
#pragma once

#include <vector>

// Each energy plus `shift`. Throws std::invalid_argument for a shift that is not
// finite. Cost O(n).
std::vector<double> shiftEnergies(const std::vector<double>& energies, double shift);

// The spectrum `intensities` at `energies` (strictly monotonic, same length, at
// least one point) moved up by `shift` and read back on the same energies: the
// value at E is the original's at E - shift, by linear interpolation between
// neighbouring points, and the nearest end's value outside the grid (a spectrum
// that is flat at its ends stays so). Throws std::invalid_argument for a shift
// that is not finite, grids of different lengths, an empty grid, or energies that
// are not strictly monotonic or not finite. Cost O(n).
std::vector<double> shiftSpectrum(const std::vector<double>& energies, const std::vector<double>& intensities,
                                  double shift);
