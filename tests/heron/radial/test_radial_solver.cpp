// Central-field solver: exact hydrogenic states, quadrature on the grid,
// self-consistent ions (orthogonality, edge energies) and input checks.
#include "heron/radial/radial_solver.h"

#include "io/input_error.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kHartreeEV = 27.211386245988;

double expectation(const RadialOrbital& o, const std::vector<double>& r, double power) {
  const std::vector<double> w = radialWeights(r);
  double s = 0.0;
  for (std::size_t i = 0; i < r.size(); ++i) s += w[i] * o.P[i] * o.P[i] * std::pow(r[i], power);
  return s;
}

double overlap(const RadialOrbital& a, const RadialOrbital& b, const std::vector<double>& r) {
  const std::vector<double> w = radialWeights(r);
  double s = 0.0;
  for (std::size_t i = 0; i < r.size(); ++i) s += w[i] * a.P[i] * b.P[i];
  return s;
}

const std::vector<Subshell> kArgonCore = {{1, 0, 2}, {2, 0, 2}, {2, 1, 6}, {3, 0, 2}, {3, 1, 6}};

std::vector<Subshell> withCore(std::vector<Subshell> core, const std::vector<Subshell>& outer) {
  for (const Subshell& s : outer) {
    bool replaced = false;
    for (Subshell& c : core)
      if (c.n == s.n && c.l == s.l) c.occupation = s.occupation, replaced = true;
    if (!replaced) core.push_back(s);
  }
  return core;
}

}  // namespace

TEST(RadialGrid, LogarithmicScaledByZAndSimpsonExact) {
  for (int Z : {1, 28, 64}) {
    const std::vector<double> r = radialGrid(Z);
    ASSERT_EQ(r.size() % 2, 1u);
    EXPECT_NEAR(r.front() * Z, 1e-5, 1e-15);
    EXPECT_GE(r.back(), 80.0);
    EXPECT_NEAR(std::log(r[1] / r[0]), kRadialStep, 1e-12);
    // integral_0^inf r^2 exp(-r) dr = 2 and integral_0^inf exp(-Z r) dr = 1/Z
    const std::vector<double> w = radialWeights(r);
    double a = 0.0, b = 0.0;
    for (std::size_t i = 0; i < r.size(); ++i) {
      a += w[i] * r[i] * r[i] * std::exp(-r[i]);
      b += w[i] * std::exp(-Z * r[i]);
    }
    EXPECT_NEAR(a, 2.0, 1e-9);
    EXPECT_NEAR(b * Z, 1.0, 1e-4);  // the part below the first point, r0 = 1e-5/Z, is missing
  }
}

// A single electron sees the bare nucleus: E = -Z^2/(2 n^2), <r> = (3n^2 - l(l+1))/(2Z),
// <1/r> = Z/n^2, and P = 2 Z^(3/2) r exp(-Z r) for 1s.
TEST(CentralField, OneElectronIsHydrogenic) {
  struct Case { int Z, n, l; };
  for (const Case c : {Case{1, 1, 0}, Case{1, 2, 1}, Case{1, 3, 2}, Case{26, 2, 0}, Case{26, 3, 1}, Case{70, 4, 3}}) {
    SCOPED_TRACE("Z=" + std::to_string(c.Z) + " n=" + std::to_string(c.n) + " l=" + std::to_string(c.l));
    const CentralFieldSolution s = solveCentralField(c.Z, {{c.n, c.l, 1.0}});
    const RadialOrbital& o = s.orbital(c.n, c.l);
    const double Z = c.Z, n = c.n, l = c.l;
    EXPECT_NEAR(o.energy / (-Z * Z / (2 * n * n)), 1.0, 1e-7);
    EXPECT_NEAR(s.totalEnergy / o.energy, 1.0, 1e-7);
    EXPECT_NEAR(expectation(o, s.r, 0), 1.0, 1e-10);
    EXPECT_NEAR(expectation(o, s.r, 1) / ((3 * n * n - l * (l + 1)) / (2 * Z)), 1.0, 1e-6);
    EXPECT_NEAR(expectation(o, s.r, -1) / (Z / (n * n)), 1.0, 1e-6);
    EXPECT_GT(o.P[10], 0.0);
  }
  const CentralFieldSolution h = solveCentralField(3, {{1, 0, 1.0}});
  double worst = 0.0;
  for (std::size_t i = 0; i < h.r.size(); ++i)
    worst = std::max(worst, std::abs(h.orbital(1, 0).P[i] - 2 * std::pow(3.0, 1.5) * h.r[i] * std::exp(-3 * h.r[i])));
  EXPECT_LT(worst, 1e-6);
}

// An empty subshell next to one electron is a hydrogenic state of the same nucleus.
TEST(CentralField, EmptySubshellSolvedInTheSameField) {
  const CentralFieldSolution s = solveCentralField(10, {{2, 1, 1.0}, {3, 2, 0.0}});
  EXPECT_NEAR(s.orbital(3, 2).energy, -100.0 / 18.0, 1e-6);
  EXPECT_NEAR(s.totalEnergy, -100.0 / 8.0, 1e-6);
  EXPECT_THROW(s.orbital(1, 0), std::out_of_range);
}

// Orbitals of one l are eigenstates of one potential, hence orthogonal, and
// each has n - l - 1 nodes; the order of the subshells is kept.
TEST(CentralField, ManyElectronOrbitalsOrthonormalWithRightNodes) {
  const CentralFieldSolution s = solveCentralField(28, withCore(kArgonCore, {{3, 2, 8}}));
  ASSERT_EQ(s.orbitals.size(), 6u);
  for (std::size_t a = 0; a < s.orbitals.size(); ++a) {
    const RadialOrbital& o = s.orbitals[a];
    EXPECT_EQ(o.n, withCore(kArgonCore, {{3, 2, 8}})[a].n);
    EXPECT_NEAR(overlap(o, o, s.r), 1.0, 1e-10);
    int nodes = 0;
    for (std::size_t i = 1; i < s.r.size(); ++i)
      if (o.P[i] * o.P[i - 1] < 0.0 && std::abs(o.P[i]) > 1e-8) ++nodes;
    EXPECT_EQ(nodes, o.n - o.l - 1) << o.n << " " << o.l;
    for (std::size_t b = 0; b < a; ++b)
      if (s.orbitals[b].l == o.l) EXPECT_NEAR(overlap(o, s.orbitals[b], s.r), 0.0, 1e-7);
  }
  // Far out the field is the Latter tail of charge Z - N + 1 = 3.
  EXPECT_NEAR(s.potential.back() * s.r.back(), -3.0, 1e-12);
  // Orbital energies ascend with n within l; the 1s lies within 5 % of the
  // Hartree-Fock eigenvalue of nickel, -305.6 Hartree.
  EXPECT_LT(s.orbital(1, 0).energy, s.orbital(2, 0).energy);
  EXPECT_LT(s.orbital(2, 1).energy, s.orbital(3, 1).energy);
  EXPECT_NEAR(s.orbital(1, 0).energy / -305.6, 1.0, 0.05);
}

// The average energy of the core-hole configuration above the ground one,
// from total energies, against the measured edges weighted by the hole's j
// degeneracy (Ni L3 853, L2 870 eV: 859 eV; Gd M5 1189, M4 1221 eV: 1202 eV),
// and self-consistency in a bounded number of cycles.
TEST(CentralField, EdgeEnergiesFromTotalEnergies) {
  struct Case { int Z; std::vector<Subshell> core, initial, final; double edge, tolerance; };
  const std::vector<Subshell> xenonCore = withCore(kArgonCore, {{3, 2, 10}, {4, 0, 2}, {4, 1, 6}, {4, 2, 10}, {5, 0, 2}, {5, 1, 6}});
  const Case cases[] = {
      {28, kArgonCore, {{3, 2, 8}}, {{2, 1, 5}, {3, 2, 9}}, 859.0, 0.03},
      {64, xenonCore, {{4, 3, 7}}, {{3, 2, 9}, {4, 3, 8}}, 1202.0, 0.03},
  };
  for (const Case& c : cases) {
    const CentralFieldSolution a = solveCentralField(c.Z, withCore(c.core, c.initial));
    const CentralFieldSolution b = solveCentralField(c.Z, withCore(c.core, c.final));
    EXPECT_EQ(a.r, b.r);
    EXPECT_LT(a.iterations, 40);
    EXPECT_LT(b.iterations, 40);
    EXPECT_NEAR((b.totalEnergy - a.totalEnergy) * kHartreeEV / c.edge, 1.0, c.tolerance) << "Z=" << c.Z;
  }
}

TEST(CentralField, RejectsInvalidConfigurations) {
  struct Case { int Z; std::vector<Subshell> c; };
  const Case bad[] = {
      {0, {{1, 0, 1}}},                 // no such nucleus
      {10, {}},                         // nothing to solve
      {10, {{1, 0, 2}, {1, 0, 1}}},     // 1s twice
      {10, {{2, 2, 1}}},                // l >= n
      {10, {{2, 1, 7}}},                // more than 2(2l+1)
      {10, {{1, 0, -1}}},               // negative occupation
      {10, {{1, 0, 0}}},                // no electrons
      {3, {{1, 0, 2}, {2, 0, 2}}},      // a negative ion
  };
  for (const Case& b : bad) EXPECT_THROW(solveCentralField(b.Z, b.c), InputError);
}
