// Gaussian instrumental convolution: closed forms, an independent quadrature,
// the area on uneven grids, and the refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

#include "spectral/gaussian_convolution.h"

namespace {

const double kFwhmPerSigma = 2.0 * std::sqrt(2.0 * std::log(2.0));

double gaussian(double x, double sigma) { return std::exp(-0.5 * x * x / (sigma * sigma)) / (sigma * std::sqrt(2.0 * M_PI)); }

double trapezoid(const std::vector<double>& e, const std::vector<double>& f) {
  double s = 0.0;
  for (std::size_t i = 1; i < e.size(); ++i) s += 0.5 * (f[i] + f[i - 1]) * (e[i] - e[i - 1]);
  return s;
}

// A grid of n points on [a, b] whose steps swing by +-`swing` of their mean
// (0: an even grid).
std::vector<double> unevenGrid(double a, double b, int n, double swing = 0.3) {
  std::vector<double> e(n);
  for (int i = 0; i < n; ++i) {
    const double t = double(i) / (n - 1);
    e[i] = a + (b - a) * (t + swing * std::sin(6.0 * M_PI * t) / (6.0 * M_PI));
  }
  return e;
}

TEST(GaussianConvolution, GaussianLineWidensAsTheSumOfVariances) {
  // A Gaussian line of sigma 0.4 convolved with FWHM w is the Gaussian of
  // sigma^2 = 0.16 + (w / 2.3548)^2.
  const std::vector<double> e = unevenGrid(-8.0, 8.0, 2001);
  std::vector<double> f(e.size());
  for (std::size_t i = 0; i < e.size(); ++i) f[i] = gaussian(e[i], 0.4);
  for (double fwhm : {0.3, 2.0}) {
    const std::vector<double> g = convolveGaussian(e, f, fwhm);
    const double sigma = std::sqrt(0.16 + std::pow(fwhm / kFwhmPerSigma, 2));
    for (std::size_t i = 0; i < e.size(); i += 17) EXPECT_NEAR(g[i], gaussian(e[i], sigma), 2e-5) << fwhm << " " << e[i];
  }
}

TEST(GaussianConvolution, ExactForThePiecewiseLinearSpectrumOnACoarseGrid) {
  // Five uneven points, far coarser than the width: compared with the same
  // integral done by Simpson's rule on a fine grid of the interpolant, extended by
  // by flat stretches long enough that their ends lie over ten widths from the
  // points compared.
  const std::vector<double> e = {-5.0, -1.0, -0.2, 0.1, 1.4, 2.0, 7.0};
  const std::vector<double> f = {0.5, 0.5, 2.0, -1.0, 3.0, 0.25, 0.25};
  const double fwhm = 0.7, sigma = fwhm / kFwhmPerSigma;
  const std::vector<double> g = convolveGaussian(e, f, fwhm);
  for (std::size_t i = 1; i + 1 < e.size(); ++i) {
    double sum = 0.0;
    const int m = 40000;
    for (std::size_t k = 0; k + 1 < e.size(); ++k) {
      const double h = (e[k + 1] - e[k]) / m;
      for (int j = 0; j <= m; ++j) {
        const double t = e[k] + j * h;
        const double value = f[k] + (f[k + 1] - f[k]) * (t - e[k]) / (e[k + 1] - e[k]);
        const double w = (j == 0 || j == m) ? 1.0 : (j % 2 ? 4.0 : 2.0);
        sum += w * h / 3.0 * value * gaussian(e[i] - t, sigma);
      }
    }
    EXPECT_NEAR(g[i], sum, 1e-12) << e[i];
  }
}

TEST(GaussianConvolution, KeepsTheAreaOfLorentzianLines) {
  // Lines far inside a wide window. On an even grid the trapezoidal rule of the
  // smooth result is exact to 1e-6 with steps up to half the width; on an uneven
  // one its own error falls as the square of the step, so the steps are smaller.
  struct Case {
    double fwhm;
    int points;
    bool even;
  };
  for (const Case c : {Case{0.1, 10001, true}, Case{0.5, 2001, true}, Case{2.0, 501, true}, Case{0.5, 8001, false},
                       Case{2.0, 6001, false}}) {
    const std::vector<double> e = c.even ? unevenGrid(600.0, 1100.0, c.points, 0.0) : unevenGrid(600.0, 1100.0, c.points);
    std::vector<double> f(e.size());
    for (std::size_t i = 0; i < e.size(); ++i)
      for (double line : {835.0, 852.0, 869.5}) f[i] += 0.3 / (std::pow(e[i] - line, 2) + 0.09);
    const double before = trapezoid(e, f);
    const double after = trapezoid(e, convolveGaussian(e, f, c.fwhm));
    EXPECT_NEAR(after / before, 1.0, 1e-6) << c.fwhm << " on " << c.points << (c.even ? " even" : " uneven") << " points";
  }
}

TEST(GaussianConvolution, ZeroWidthAndDescendingGrids) {
  const std::vector<double> e = unevenGrid(0.0, 10.0, 301);
  std::vector<double> f(e.size());
  for (std::size_t i = 0; i < e.size(); ++i) f[i] = 1.0 / (1.0 + std::pow(e[i] - 4.0, 2));
  EXPECT_EQ(convolveGaussian(e, f, 0.0), f);
  const std::vector<double> up = convolveGaussian(e, f, 0.8);
  const std::vector<double> down = convolveGaussian(std::vector<double>(e.rbegin(), e.rend()),
                                                    std::vector<double>(f.rbegin(), f.rend()), 0.8);
  for (std::size_t i = 0; i < e.size(); ++i) EXPECT_EQ(down[e.size() - 1 - i], up[i]);
  EXPECT_NEAR(convolveGaussian({2.0}, {5.0}, 1.0)[0], 5.0, 1e-15);
}

TEST(GaussianConvolution, RefusesBadInput) {
  struct Case {
    std::vector<double> e, f;
    double fwhm;
  };
  const double nan = std::nan("");
  for (const Case& c : {Case{{0, 1, 2}, {1, 1, 1}, -0.1}, Case{{0, 1, 2}, {1, 1, 1}, nan},
                        Case{{0, 1, 2}, {1, 1, 1}, INFINITY}, Case{{0, 1, 2}, {1, 1}, 0.5}, Case{{}, {}, 0.5},
                        Case{{0, 1, 1}, {1, 1, 1}, 0.5}, Case{{0, 2, 1}, {1, 1, 1}, 0.5}, Case{{0, nan, 2}, {1, 1, 1}, 0.5}})
    EXPECT_THROW(convolveGaussian(c.e, c.f, c.fwhm), std::invalid_argument);
}

}  // namespace
