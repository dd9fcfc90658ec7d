// Blume-Watson spin-orbit constants and Hartree-Fock Slater integrals:
// hydrogenic closed forms (Pauli and Dirac), and self-consistent ions against
// the published Hartree-Fock parameters of Cowan's program.
#include "heron/radial/blume_watson.h"

#include "heron/radial/hartree_fock.h"
#include "heron/radial/slater_integrals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

constexpr double kFineStructure = 7.2973525693e-3;
constexpr double kHartreeEV = 27.211386245988;

std::vector<Subshell> argonWith(const std::vector<Subshell>& outer) {
  std::vector<Subshell> c = {{1, 0, 2}, {2, 0, 2}, {2, 1, 6}, {3, 0, 2}, {3, 1, 6}};
  for (const Subshell& s : outer) {
    bool replaced = false;
    for (Subshell& k : c)
      if (k.n == s.n && k.l == s.l) k.occupation = s.occupation, replaced = true;
    if (!replaced) c.push_back(s);
  }
  return c;
}

// Dirac's splitting of the hydrogenic levels j = l + 1/2 and j = l - 1/2 of shell n.
double diracSplitting(int Z, int n, int l) {
  auto energy = [&](int kappa) {
    const double c = 1.0 / kFineStructure, aZ = kFineStructure * Z;
    const double d = n - std::abs(kappa) + std::sqrt(kappa * kappa - aZ * aZ);
    return c * c / std::sqrt(1.0 + aZ * aZ / (d * d)) - c * c;
  };
  return energy(-(l + 1)) - energy(l);
}

}  // namespace

// One electron in the bare field: zeta = alpha^2 Z^4 / (2 n^3 l (l+1/2) (l+1))
// (no other electron, nothing to screen); with the relativistic corrections
// (l + 1/2) zeta is Dirac's fine-structure splitting of the level.
TEST(BlumeWatson, HydrogenicPauliAndDirac) {
  struct Case { int Z, n, l; };
  for (const Case c : {Case{1, 2, 1}, Case{26, 3, 2}, Case{64, 4, 3}}) {
    const CentralFieldSolution s = solveHartreeFock(c.Z, {{c.n, c.l, 1}});
    const double n = c.n, l = c.l;
    const double exact = kFineStructure * kFineStructure * std::pow(c.Z, 4) / (2 * n * n * n * l * (l + 0.5) * (l + 1));
    EXPECT_NEAR(blumeWatsonZeta(s, c.n, c.l) / exact, 1.0, 1e-7) << c.Z << " " << c.n << c.l;
  }
  for (const Case c : {Case{28, 2, 1}, Case{28, 3, 2}, Case{64, 2, 1}, Case{64, 3, 2}, Case{92, 2, 1}}) {
    const CentralFieldSolution s = solveHartreeFock(c.Z, {{c.n, c.l, 1}}, {true});
    const double dirac = diracSplitting(c.Z, c.n, c.l) / (c.l + 0.5);
    EXPECT_NEAR(blumeWatsonZeta(s, c.n, c.l) / dirac, 1.0, c.Z < 80 ? 5e-4 : 3e-3) << c.Z << " " << c.n << c.l;
  }
}

// The other electrons screen: for the 2p of lithium the 1s pair removes more
// than half of the nuclear term, through the field of its charge (direct) and
// through exchange with the 2p; the parts add up to zeta.
TEST(BlumeWatson, ClosedShellScreensDirectlyAndByExchange) {
  const CentralFieldSolution s = solveHartreeFock(3, {{1, 0, 2}, {2, 1, 1}});
  const BlumeWatsonParts p = blumeWatsonParts(s, 2, 1);
  ASSERT_EQ(p.direct.size(), 2u);
  EXPECT_LT(p.direct[0], -0.4 * p.nuclear);
  EXPECT_LT(p.exchange[0], -0.2 * p.nuclear);
  EXPECT_EQ(p.direct[1], 0.0);  // a single 2p electron has no partner in its own subshell
  EXPECT_EQ(p.exchange[1], 0.0);
  EXPECT_DOUBLE_EQ(p.nuclear + p.direct[0] + p.exchange[0], blumeWatsonZeta(s, 2, 1));
  EXPECT_GT(blumeWatsonZeta(s, 2, 1), 0.0);
  EXPECT_EQ(blumeWatsonZeta(s, 1, 0), 0.0);
}

// Published Hartree-Fock parameters (eV) of Cowan's program (relativistic
// corrections included, as heron does from scandium on): Sc3+ from the public
// parameter table, Ni2+ the standard L2,3-edge set. Tolerances: 0.5 % for
// Slater integrals (the acceptance is 2 %), 1.5 % for zeta (acceptance 3 %
// valence, 2 % core); heron lands within 0.25 % and 1.1 %.
TEST(BlumeWatson, PublishedHartreeFockParametersOfScAndNi) {
  struct Value { std::string name; char kind; int k; int a[2], b[2]; double reference; };
  struct Case { const char* label; int Z; std::vector<Subshell> configuration; std::vector<Value> values; };
  const Case cases[] = {
      {"Sc3+ 2p5 3d1", 21, argonWith({{2, 1, 5}, {3, 2, 1}}),
       {{"F2", 'F', 2, {2, 1}, {3, 2}, 5.0952},
        {"G1", 'G', 1, {2, 1}, {3, 2}, 3.5827},
        {"G3", 'G', 3, {2, 1}, {3, 2}, 2.0350},
        {"zeta(3d)", 'z', 0, {3, 2}, {0, 0}, 0.0201},
        {"zeta(2p)", 'z', 0, {2, 1}, {0, 0}, 3.0321}}},
      {"Sc3+ 3p5 3d1", 21, argonWith({{3, 1, 5}, {3, 2, 1}}),
       {{"F2", 'F', 2, {3, 1}, {3, 2}, 9.6953},
        {"G1", 'G', 1, {3, 1}, {3, 2}, 12.1266},
        {"G3", 'G', 3, {3, 1}, {3, 2}, 7.3683},
        {"zeta(3d)", 'z', 0, {3, 2}, {0, 0}, 0.0142},
        {"zeta(3p)", 'z', 0, {3, 1}, {0, 0}, 0.3204}}},
      {"Sc3+ 3s1 3d1", 21, argonWith({{3, 0, 1}, {3, 2, 1}}),
       {{"G2", 'G', 2, {3, 0}, {3, 2}, 9.3635}, {"zeta(3d)", 'z', 0, {3, 2}, {0, 0}, 0.0146}}},
      {"Ni2+ 3d8", 28, argonWith({{3, 2, 8}}),
       {{"F2", 'F', 2, {3, 2}, {3, 2}, 12.234},
        {"F4", 'F', 4, {3, 2}, {3, 2}, 7.598},
        {"zeta(3d)", 'z', 0, {3, 2}, {0, 0}, 0.083}}},
      {"Ni2+ 2p5 3d9", 28, argonWith({{2, 1, 5}, {3, 2, 9}}),
       {{"F2", 'F', 2, {3, 2}, {3, 2}, 13.005},
        {"F4", 'F', 4, {3, 2}, {3, 2}, 8.084},
        {"F2", 'F', 2, {2, 1}, {3, 2}, 7.720},
        {"G1", 'G', 1, {2, 1}, {3, 2}, 5.783},
        {"G3", 'G', 3, {2, 1}, {3, 2}, 3.290},
        {"zeta(2p)", 'z', 0, {2, 1}, {0, 0}, 11.507},
        {"zeta(3d)", 'z', 0, {3, 2}, {0, 0}, 0.102}}},
  };
  for (const Case& c : cases) {
    const CentralFieldSolution s = solveHartreeFock(c.Z, c.configuration, {relativisticByDefault(c.Z)});
    for (const Value& v : c.values) {
      const RadialOrbital& a = s.orbital(v.a[0], v.a[1]);
      double hartree;
      if (v.kind == 'z') {
        hartree = blumeWatsonZeta(s, a.n, a.l);
      } else {
        const RadialOrbital& b = s.orbital(v.b[0], v.b[1]);
        hartree = v.kind == 'F' ? slaterF(v.k, a, b, s.r) : slaterG(v.k, a, b, s.r);
      }
      EXPECT_NEAR(hartree * kHartreeEV / v.reference, 1.0, v.kind == 'z' ? 0.015 : 0.005) << c.label << " " << v.name;
    }
  }
}
