#include "spectral/gaussian_convolution.h"

#include <cmath>
#include <stdexcept>

#include "spectral/spectrum_grid_check.h"

namespace {

// Beyond this many standard deviations the Gaussian's weight is below 1e-18.
constexpr double kReach = 9.0;

// Standard normal density.
double density(double u) { return std::exp(-0.5 * u * u) / std::sqrt(2.0 * M_PI); }

// Probability of the standard normal between a and b (a <= b), taken from the
// side where neither erf nor erfc loses digits to cancellation.
double probabilityBetween(double a, double b) {
  if (a >= 0.0) return 0.5 * (std::erfc(a / M_SQRT2) - std::erfc(b / M_SQRT2));
  if (b <= 0.0) return 0.5 * (std::erfc(-b / M_SQRT2) - std::erfc(-a / M_SQRT2));
  return 0.5 * (std::erf(b / M_SQRT2) - std::erf(a / M_SQRT2));
}

// Integral over [t0, t1] of the line through (t0, f0), (t1, f1) times the
// Gaussian of standard deviation sigma centred at x: with u = (t - x) / sigma,
// f = f0 + s (t - t0) = (f0 + s (x - t0)) + s sigma u, and the integral of u
// times the density is density(a) - density(b).
double segmentIntegral(double x, double sigma, double t0, double t1, double f0, double f1) {
  const double s = (f1 - f0) / (t1 - t0);
  const double a = (t0 - x) / sigma, b = (t1 - x) / sigma;
  return (f0 + s * (x - t0)) * probabilityBetween(a, b) + s * sigma * (density(a) - density(b));
}

// The convolution on an increasing grid.
std::vector<double> convolveIncreasing(const std::vector<double>& e, const std::vector<double>& f, double sigma) {
  const std::size_t n = e.size();
  std::vector<double> result(n, 0.0);
  std::size_t first = 0;  // first segment that may reach the current point
  for (std::size_t i = 0; i < n; ++i) {
    const double x = e[i];
    while (first + 1 < n && e[first + 1] < x - kReach * sigma) ++first;
    double sum = 0.0;
    for (std::size_t k = first; k + 1 < n && e[k] <= x + kReach * sigma; ++k)
      sum += segmentIntegral(x, sigma, e[k], e[k + 1], f[k], f[k + 1]);
    // The end values held beyond the two ends.
    sum += f.front() * 0.5 * std::erfc((x - e.front()) / (M_SQRT2 * sigma));
    sum += f.back() * 0.5 * std::erfc((e.back() - x) / (M_SQRT2 * sigma));
    result[i] = sum;
  }
  return result;
}

}  // namespace

std::vector<double> convolveGaussian(const std::vector<double>& energies, const std::vector<double>& intensities,
                                     double fwhm) {
  if (!std::isfinite(fwhm) || fwhm < 0.0)
    throw std::invalid_argument("Gaussian convolution: the width (FWHM) must be a finite number >= 0");
  const bool increasing = checkSpectrumGrid(energies, intensities, "Gaussian convolution");
  if (fwhm == 0.0) return intensities;
  const double sigma = fwhm / (2.0 * std::sqrt(2.0 * std::log(2.0)));
  if (increasing) return convolveIncreasing(energies, intensities, sigma);
  const std::vector<double> e(energies.rbegin(), energies.rend()), f(intensities.rbegin(), intensities.rend());
  std::vector<double> result = convolveIncreasing(e, f, sigma);
  return std::vector<double>(result.rbegin(), result.rend());
}
