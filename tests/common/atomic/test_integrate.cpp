// The radial quadrature: exact for quintics on non-uniform grids, and the norms and
// mean radii of hydrogenic orbitals on a logarithmic grid.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "atomic/integrate.h"

namespace {

// Neighbouring points share the ratio (r1/r0)^(1/(n-1)), so the step grows with r and resolves
// both the origin and the tail. r0 and r1 must be positive, and n at least 2: n = 1 would divide 0
// by 0 in the exponent.
std::vector<double> logGrid(double r0, double r1, int n) {
  std::vector<double> x(n);
  for (int k = 0; k < n; ++k) x[k] = r0 * std::pow(r1 / r0, double(k) / (n - 1));
  return x;
}

std::vector<double> sample(const std::vector<double>& x, const std::function<double(double)>& f) {
  std::vector<double> y;
  for (double r : x) y.push_back(f(r));
  return y;
}

}  // namespace

TEST(Integrate, PolynomialsAreExact) {
  // Quintics need six points; fewer points integrate the polynomial of matching degree.
  struct Case { std::vector<double> x; std::function<double(double)> f, antiderivative; };
  // The grids have 8, 4, 3 and 2 points for degrees 5, 3, 2 and 1; the first three have uneven
  // steps, so a rule that relies on equal spacing would fail. The last case gives 8 - 0.5 = 7.5
  // over [-1, 2].
  const std::vector<Case> cases = {
      {{0.1, 0.15, 0.4, 0.45, 1.3, 2.0, 2.05, 3.7},
       [](double r) { return 2 - r + 3 * r * r - 0.5 * r * r * r + 0.1 * std::pow(r, 5); },
       [](double r) { return 2 * r - r * r / 2 + r * r * r - r * r * r * r / 8 + std::pow(r, 6) / 60; }},
      {{0.0, 1.0, 1.1, 5.0}, [](double r) { return r * r * r; }, [](double r) { return r * r * r * r / 4; }},
      {{1.0, 2.5, 3.0}, [](double r) { return 1 + r * r; }, [](double r) { return r + r * r * r / 3; }},
      {{-1.0, 2.0}, [](double r) { return 3 * r + 1; }, [](double r) { return 1.5 * r * r + r; }},
  };
  for (const Case& c : cases) {
    const std::vector<double> f = sample(c.x, c.f);
    const int n = int(c.x.size());
    EXPECT_NEAR(integrate(f.data(), c.x.data(), n), c.antiderivative(c.x.back()) - c.antiderivative(c.x.front()), 1e-12);
  }
}

TEST(Integrate, HydrogenicNormsAndMeanRadii) {
  // Reduced radial functions P = r R of hydrogen; <r> = (3 n^2 - l (l + 1)) / 2.
  struct Case { int n, l; std::function<double(double)> P; };
  const std::vector<Case> cases = {
      {1, 0, [](double r) { return 2 * r * std::exp(-r); }},
      {2, 0, [](double r) { return r * (1 - r / 2) * std::exp(-r / 2) / std::sqrt(2.0); }},
      {2, 1, [](double r) { return r * r * std::exp(-r / 2) / (2 * std::sqrt(6.0)); }},
      {3, 2, [](double r) { return 4 * r * r * r * std::exp(-r / 3) / (81 * std::sqrt(30.0)); }},
  };
  // The step ratio is about 1.019. The pieces cut off below 1e-6 and beyond 120 are far smaller
  // than the tolerances, so the integrals can be compared with those over the whole half-line.
  const std::vector<double> x = logGrid(1e-6, 120.0, 1000);
  for (const Case& c : cases) {
    const std::vector<double> p2 = sample(x, [&](double r) { return c.P(r) * c.P(r); });
    const std::vector<double> rp2 = sample(x, [&](double r) { return r * c.P(r) * c.P(r); });
    EXPECT_NEAR(integrate(p2.data(), x.data(), 1000), 1.0, 1e-10) << c.n << c.l;
    // For n = 3, l = 2 the expected radius is (27 - 6) / 2 = 10.5; the 3.0 keeps the division by 2
    // from truncating.
    EXPECT_NEAR(integrate(rp2.data(), x.data(), 1000), (3.0 * c.n * c.n - c.l * (c.l + 1)) / 2, 1e-9)
        << c.n << c.l;
  }
}

TEST(Integrate, ArraysAreLeftUnchanged) {
  const std::vector<double> x = logGrid(1e-3, 10.0, 200);
  const std::vector<double> f = sample(x, [](double r) { return std::sin(r); });
  // Copies go in, so x and f remain as references for the exact comparison below.
  std::vector<double> xc = x, fc = f;
  const double v = integrate(fc.data(), xc.data(), 200);
  // The integral of sin is cos(a) - cos(b). The tolerance is looser here because the step reaches
  // about 0.45 near r = 10.
  EXPECT_NEAR(v, std::cos(x.front()) - std::cos(x.back()), 1e-4);
  EXPECT_EQ(xc, x);
  EXPECT_EQ(fc, f);
}
