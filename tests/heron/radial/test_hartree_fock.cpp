// Hartree-Fock radial orbitals: the B-spline quadrature, exact one-electron
// values (Schroedinger and, with the relativistic corrections, Dirac), the
// Hartree-Fock limits of He and of closed-shell atoms, orthonormality, the
// ions of the examples, and configurations that cannot be solved.
#include "heron/radial/hartree_fock.h"

#include "heron/radial/bspline_basis.h"
#include "heron/radial/radial_grid.h"
#include "io/input_error.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>

namespace {

constexpr double kFineStructure = 7.2973525693e-3;
constexpr double kHartreeEV = 27.211386245988;

std::vector<Subshell> withCore(std::vector<Subshell> core, const std::vector<Subshell>& outer) {
  for (const Subshell& s : outer) {
    bool replaced = false;
    for (Subshell& c : core)
      if (c.n == s.n && c.l == s.l) c.occupation = s.occupation, replaced = true;
    if (!replaced) core.push_back(s);
  }
  return core;
}

const std::vector<Subshell> kNeon = {{1, 0, 2}, {2, 0, 2}, {2, 1, 6}};
const std::vector<Subshell> kArgon = withCore(kNeon, {{3, 0, 2}, {3, 1, 6}});
const std::vector<Subshell> kKrypton = withCore(kArgon, {{3, 2, 10}, {4, 0, 2}, {4, 1, 6}});
const std::vector<Subshell> kXenon = withCore(kKrypton, {{4, 2, 10}, {5, 0, 2}, {5, 1, 6}});

double integral(const CentralFieldSolution& s, const RadialOrbital& a, const RadialOrbital& b, double power) {
  const std::vector<double> w = radialWeights(s.r);
  double sum = 0.0;
  for (std::size_t i = 0; i < s.r.size(); ++i) sum += w[i] * a.P[i] * b.P[i] * std::pow(s.r[i], power);
  return sum;
}

// Dirac energy of a hydrogenic level (n, kappa), Hartree, rest energy removed.
double diracEnergy(int Z, int n, int kappa) {
  const double c = 1.0 / kFineStructure, aZ = kFineStructure * Z;
  const double d = n - std::abs(kappa) + std::sqrt(kappa * kappa - aZ * aZ);
  return c * c / std::sqrt(1.0 + aZ * aZ / (d * d)) - c * c;
}

}  // namespace

// Splines sum to one; products integrate exactly; the cumulative Y^0 of a
// hydrogenic 1s density is the closed form 1/r - (Z + 1/r) exp(-2 Z r).
TEST(BSplineBasis, PartitionOfUnityQuadratureAndHartreePotential) {
  for (bool refine : {false, true}) {
    const int Z = 26;
    const BSplineBasis basis(Z, refine);
    const std::vector<double>& r = basis.points();
    const std::vector<double>& w = basis.weights();
    std::vector<double> sum(r.size(), 0.0);
    for (int s = 0; s < basis.splines(); ++s)
      for (std::size_t q = basis.firstPoint(s); q < basis.endPoint(s); ++q) sum[q] += basis.value(s, q - basis.firstPoint(s));
    for (double v : sum) ASSERT_NEAR(v, 1.0, 1e-13);
    double cubic = 0.0, rho = 0.0;
    std::vector<double> density(r.size());
    for (std::size_t q = 0; q < r.size(); ++q) {
      cubic += w[q] * r[q] * r[q] * r[q];
      density[q] = 4.0 * Z * Z * Z * r[q] * r[q] * std::exp(-2.0 * Z * r[q]);
      rho += w[q] * density[q];
    }
    EXPECT_NEAR(cubic / std::pow(BSplineBasis::kRadius, 4) * 4.0, 1.0, 1e-13);
    EXPECT_NEAR(rho, 1.0, 1e-12);
    const std::vector<double> y = basis.potentialY(0, density);
    for (std::size_t q = 0; q < r.size(); q += 17)
      ASSERT_NEAR(y[q], 1.0 / r[q] - (Z + 1.0 / r[q]) * std::exp(-2.0 * Z * r[q]), 1e-10 * Z) << r[q];
  }
}

// One electron: the hydrogenic energy, <r>, <1/r> and, for 1s, the function itself.
TEST(HartreeFock, OneElectronIsHydrogenic) {
  struct Case { int Z, n, l; };
  for (const Case c : {Case{1, 1, 0}, Case{1, 3, 2}, Case{26, 2, 1}, Case{70, 4, 3}}) {
    SCOPED_TRACE("Z=" + std::to_string(c.Z) + " n=" + std::to_string(c.n) + " l=" + std::to_string(c.l));
    const CentralFieldSolution s = solveHartreeFock(c.Z, {{c.n, c.l, 1.0}});
    const RadialOrbital& o = s.orbital(c.n, c.l);
    const double Z = c.Z, n = c.n, l = c.l;
    EXPECT_EQ(s.method, "hartree-fock");
    EXPECT_NEAR(o.energy / (-Z * Z / (2 * n * n)), 1.0, 1e-10);
    EXPECT_NEAR(s.totalEnergy / o.energy, 1.0, 1e-10);
    EXPECT_NEAR(integral(s, o, o, 0), 1.0, 1e-9);
    EXPECT_NEAR(integral(s, o, o, 1) / ((3 * n * n - l * (l + 1)) / (2 * Z)), 1.0, 1e-8);
    EXPECT_NEAR(integral(s, o, o, -1) / (Z / (n * n)), 1.0, 1e-8);
  }
  const CentralFieldSolution h = solveHartreeFock(3, {{1, 0, 1.0}});
  double worst = 0.0;
  for (std::size_t i = 0; i < h.r.size(); ++i)
    worst = std::max(worst, std::abs(h.orbital(1, 0).P[i] - 2 * std::pow(3.0, 1.5) * h.r[i] * std::exp(-3 * h.r[i])));
  EXPECT_LT(worst, 1e-7);
}

// With the relativistic corrections an s electron obeys Dirac's equation
// exactly (its spin-orbit term vanishes): Dirac's 1s and 2s energies.
TEST(HartreeFock, RelativisticOneElectronSIsDirac) {
  for (int Z : {1, 28, 64, 92}) {
    SCOPED_TRACE("Z=" + std::to_string(Z));
    const double tolerance = Z < 60 ? 1e-8 : 5e-6;  // the polynomials follow Dirac's r^(gamma-1) less well at large Z
    EXPECT_NEAR(solveHartreeFock(Z, {{1, 0, 1}}, {true}).totalEnergy / diracEnergy(Z, 1, -1), 1.0, tolerance);
    EXPECT_NEAR(solveHartreeFock(Z, {{2, 0, 1}}, {true}).totalEnergy / diracEnergy(Z, 2, -1), 1.0, tolerance);
  }
}

// Helium: the Hartree-Fock limit, E = -2.861679996 and e(1s) = -0.917955563 hartree.
TEST(HartreeFock, HeliumIsTheHartreeFockLimit) {
  const CentralFieldSolution s = solveHartreeFock(2, {{1, 0, 2}});
  EXPECT_NEAR(s.totalEnergy, -2.861679996, 2e-9);
  EXPECT_NEAR(s.orbital(1, 0).energy, -0.917955563, 2e-9);
}

// Published Hartree-Fock total energies of closed-shell atoms (numerical
// Hartree-Fock limits, hartree) and orbital energies of neon.
TEST(HartreeFock, ClosedShellAtomsReachPublishedTotalEnergies) {
  struct Case { const char* name; int Z; std::vector<Subshell> configuration; double energy; };
  const Case cases[] = {
      {"Be", 4, {{1, 0, 2}, {2, 0, 2}}, -14.573023168},
      {"Ne", 10, kNeon, -128.547098109},
      {"Ar", 18, kArgon, -526.817512803},
      {"Kr", 36, kKrypton, -2752.054977347},
      {"Xe", 54, kXenon, -7232.138363869},
  };
  for (const Case& c : cases) {
    const CentralFieldSolution s = solveHartreeFock(c.Z, c.configuration);
    EXPECT_NEAR(s.totalEnergy / c.energy, 1.0, 1e-10) << c.name;
    EXPECT_FALSE(s.relativistic);
    if (c.Z == 10) {
      EXPECT_NEAR(s.orbital(1, 0).energy, -32.772443, 2e-6);
      EXPECT_NEAR(s.orbital(2, 0).energy, -1.930391, 2e-6);
      EXPECT_NEAR(s.orbital(2, 1).energy, -0.850410, 2e-6);
    }
  }
}

// Orbitals of one l are orthonormal and have n - l - 1 nodes, in a core-hole
// configuration with and without the relativistic corrections and with
// stationary pairs; the two treatments of the 2p-3p pair differ as they should.
TEST(HartreeFock, OrthonormalOrbitalsWithRightNodes) {
  const std::vector<Subshell> nickel = withCore(kArgon, {{2, 1, 5}, {3, 2, 9}});
  HartreeFockOptions stationary;
  stationary.stationaryPairs = true;
  for (const HartreeFockOptions& options : {HartreeFockOptions{}, HartreeFockOptions{true}, stationary}) {
    const CentralFieldSolution s = solveHartreeFock(28, nickel, options);
    ASSERT_EQ(s.orbitals.size(), nickel.size());
    for (std::size_t a = 0; a < s.orbitals.size(); ++a) {
      const RadialOrbital& o = s.orbitals[a];
      EXPECT_EQ(o.n, nickel[a].n);
      EXPECT_EQ(o.occupation, nickel[a].occupation);
      EXPECT_NEAR(integral(s, o, o, 0), 1.0, 1e-9);
      EXPECT_GT(o.P[10], 0.0);
      // Nodes where the orbital is not negligible (exchange lets a far tail,
      // a millionth of the maximum, cross zero).
      double largest = 0.0;
      for (double p : o.P) largest = std::max(largest, std::abs(p));
      int nodes = 0;
      for (std::size_t i = 1; i < s.r.size(); ++i)
        if (o.P[i] * o.P[i - 1] < 0.0 && std::abs(o.P[i - 1]) + std::abs(o.P[i]) > 1e-4 * largest) ++nodes;
      EXPECT_EQ(nodes, o.n - o.l - 1) << o.n << " " << o.l;
      for (std::size_t b = 0; b < a; ++b)
        if (s.orbitals[b].l == o.l) EXPECT_NEAR(integral(s, o, s.orbitals[b], 0), 0.0, 1e-9);
    }
  }
  // Turned to the stationary angle, the hole state is the energy maximum
  // along the 2p-3p mixing, above the Cowan-convention solution.
  const double cowan = solveHartreeFock(28, nickel).totalEnergy;
  EXPECT_GT(solveHartreeFock(28, nickel, stationary).totalEnergy, cowan + 1e-3);
}

// The ions of the examples converge in few iterations (the solve takes about
// 0.1 s each on one core; the wall time is printed, not tested), and the
// edges from the total energies land on the measured ones weighted by the
// hole's j degeneracy: Ni L3 853 / L2 870 eV: 859 eV; Gd M5 1189 / M4 1221 eV: 1202 eV.
TEST(HartreeFock, IonsOfTheExamplesConvergeFast) {
  struct Case { const char* name; int Z; std::vector<Subshell> initial, final; double edge; };
  const Case cases[] = {
      {"Ni2+", 28, withCore(kArgon, {{3, 2, 8}}), withCore(kArgon, {{2, 1, 5}, {3, 2, 9}}), 859.0},
      {"Gd3+", 64, withCore(kXenon, {{4, 3, 7}}), withCore(kXenon, {{3, 2, 9}, {4, 3, 8}}), 1202.0},
  };
  for (const Case& c : cases) {
    const auto start = std::chrono::steady_clock::now();
    const CentralFieldSolution a = solveHartreeFock(c.Z, c.initial, {relativisticByDefault(c.Z)});
    const CentralFieldSolution b = solveHartreeFock(c.Z, c.final, {relativisticByDefault(c.Z)});
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%s: both configurations in %.3f s (%d and %d iterations)\n", c.name, seconds, a.iterations, b.iterations);
    EXPECT_LT(a.iterations, 25) << c.name;
    EXPECT_LT(b.iterations, 25) << c.name;
    EXPECT_TRUE(a.relativistic);
    EXPECT_EQ(a.r, radialGrid(c.Z));
    EXPECT_NEAR((b.totalEnergy - a.totalEnergy) * kHartreeEV / c.edge, 1.0, 0.01) << c.name;
  }
}

// An empty subshell next to one electron is the state of an electron added to
// it: the hydrogenic state of the screened field, orthogonal to the occupied.
TEST(HartreeFock, EmptySubshellIsAnAddedElectron) {
  const CentralFieldSolution s = solveHartreeFock(10, {{1, 0, 1.0}, {2, 0, 0.0}});
  const RadialOrbital &one = s.orbital(1, 0), &two = s.orbital(2, 0);
  EXPECT_NEAR(s.totalEnergy, -50.0, 1e-8);
  EXPECT_NEAR(integral(s, one, two, 0), 0.0, 1e-10);
  EXPECT_GT(two.energy, -100.0 / 8);  // screened by the 1s electron
  EXPECT_LT(two.energy, -81.0 / 8);
}

// Configurations the solver cannot do end with an InputError that names them.
TEST(HartreeFock, FailuresNameTheConfiguration) {
  HartreeFockOptions few;
  few.maxIterations = 3;
  const std::vector<Subshell> nickel = withCore(kArgon, {{2, 1, 5}, {3, 2, 9}});
  try {
    solveHartreeFock(28, nickel, few);
    ADD_FAILURE() << "no error";
  } catch (const InputError& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find("Z = 28, 1s2 2s2 2p5 3s2 3p6 3d9"), std::string::npos) << what;
    EXPECT_NE(what.find("did not converge in 3 iterations"), std::string::npos) << what;
  }
  // A 9s electron of neutral sodium lives far beyond the radial basis.
  try {
    solveHartreeFock(11, withCore(kNeon, {{9, 0, 1}}));
    ADD_FAILURE() << "no error";
  } catch (const InputError& e) {
    EXPECT_NE(std::string(e.what()).find("Z = 11, 1s2 2s2 2p6 9s1: the 9s orbital is not bound"), std::string::npos)
        << e.what();
  }
  struct Case { int Z; std::vector<Subshell> c; };
  const Case bad[] = {
      {0, {{1, 0, 1}}}, {10, {}}, {10, {{1, 0, 2}, {1, 0, 1}}}, {10, {{2, 2, 1}}},
      {10, {{2, 1, 7}}}, {10, {{1, 0, -1}}}, {10, {{1, 0, 0}}}, {3, {{1, 0, 2}, {2, 0, 2}}},
  };
  for (const Case& b : bad) EXPECT_THROW(solveHartreeFock(b.Z, b.c), InputError);
}
