/*
 * Moves a spectrum along its energy axis, either by relabelling the energies or by resampling the
 * intensities on the unchanged ones. Both entry points refuse a shift that is not finite before
 * anything else. The resampling then validates the grid, turns a descending one round, and looks
 * each value up by linear interpolation.
 */
#include "spectral/energy_shift.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "spectral/spectrum_grid_check.h"

namespace {

void checkShift(double shift) {
  if (!std::isfinite(shift)) throw std::invalid_argument("energy shift: the shift is not finite");
}

// Linear interpolation of (e, f), e increasing, at x; the end values outside.
double interpolate(const std::vector<double>& e, const std::vector<double>& f, double x) {
  // The two end tests leave x strictly inside the grid, so k below is at least 1 and at most size
  // - 1; a single point always returns here.
  if (x <= e.front()) return f.front();
  if (x >= e.back()) return f.back();
  const std::size_t k = std::upper_bound(e.begin(), e.end(), x) - e.begin();  // e[k-1] <= x < e[k]
  const double t = (x - e[k - 1]) / (e[k] - e[k - 1]);
  return f[k - 1] + t * (f[k] - f[k - 1]);
}

}  // namespace

std::vector<double> shiftEnergies(const std::vector<double>& energies, double shift) {
  checkShift(shift);
  std::vector<double> moved(energies);
  for (double& e : moved) e += shift;
  return moved;
}

std::vector<double> shiftSpectrum(const std::vector<double>& energies, const std::vector<double>& intensities,
                                  double shift) {
  checkShift(shift);
  const bool increasing = checkSpectrumGrid(energies, intensities, "energy shift");
  std::vector<double> e(energies), f(intensities);
  if (!increasing) {
    std::reverse(e.begin(), e.end());
    std::reverse(f.begin(), f.end());
  }
  std::vector<double> result(energies.size());
  // Results follow the caller's order even when e and f were reversed. With energies 0, 1, 2,
  // intensities 0, 10, 20 and shift 0.5, the point at 1 reads position 0.5 and gets 5.
  for (std::size_t i = 0; i < energies.size(); ++i) result[i] = interpolate(e, f, energies[i] - shift);
  return result;
}
