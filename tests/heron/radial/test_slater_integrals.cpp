// Slater integrals and spin-orbit constants: hydrogenic closed forms, and
// self-consistent ions against published Hartree-Fock values.
#include "heron/radial/slater_integrals.h"
#include "heron/radial/radial_solver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

constexpr double kHartreeEV = 27.211386245988;
constexpr double kFineStructure = 7.2973525693e-3;

const std::vector<Subshell> kArgonCore = {{1, 0, 2}, {2, 0, 2}, {2, 1, 6}, {3, 0, 2}, {3, 1, 6}};

std::vector<Subshell> argonWith(const std::vector<Subshell>& outer) {
  std::vector<Subshell> c = kArgonCore;
  for (const Subshell& s : outer) {
    bool replaced = false;
    for (Subshell& k : c)
      if (k.n == s.n && k.l == s.l) k.occupation = s.occupation, replaced = true;
    if (!replaced) c.push_back(s);
  }
  return c;
}

// Hydrogenic orbitals 1s, 2s, 2p, 3d of nuclear charge Z (one electron, the rest empty).
CentralFieldSolution hydrogenic(int Z) { return solveCentralField(Z, {{1, 0, 1}, {2, 0, 0}, {2, 1, 0}, {3, 2, 0}}); }

}  // namespace

// R^k of hydrogenic orbitals in units of Z, from the exact double integrals of
// the Laguerre forms (e.g. F^0(1s,1s) = 5/8, F^2(2p,2p) = 45/512).
TEST(SlaterIntegrals, HydrogenicClosedForms) {
  struct Case { const char* name; int k; int a[2], b[2], c[2], d[2]; double exact; };
  const Case cases[] = {
      {"F0(1s,1s)", 0, {1, 0}, {1, 0}, {1, 0}, {1, 0}, 5.0 / 8.0},
      {"F0(1s,2s)", 0, {1, 0}, {2, 0}, {1, 0}, {2, 0}, 17.0 / 81.0},
      {"G0(1s,2s)", 0, {1, 0}, {2, 0}, {2, 0}, {1, 0}, 16.0 / 729.0},
      {"F2(2p,2p)", 2, {2, 1}, {2, 1}, {2, 1}, {2, 1}, 45.0 / 512.0},
      {"G1(1s,2p)", 1, {1, 0}, {2, 1}, {2, 1}, {1, 0}, 112.0 / 2187.0},
      {"F2(3d,3d)", 2, {3, 2}, {3, 2}, {3, 2}, {3, 2}, 2093.0 / 46080.0},
      {"F4(3d,3d)", 4, {3, 2}, {3, 2}, {3, 2}, {3, 2}, 91.0 / 3072.0},
      {"F2(2p,3d)", 2, {2, 1}, {3, 2}, {2, 1}, {3, 2}, 14502.0 / 390625.0},
      {"G1(2p,3d)", 1, {2, 1}, {3, 2}, {3, 2}, {2, 1}, 1824768.0 / 48828125.0},
      {"G3(2p,3d)", 3, {2, 1}, {3, 2}, {3, 2}, {2, 1}, 1064448.0 / 48828125.0},
  };
  for (int Z : {1, 29}) {
    const CentralFieldSolution s = hydrogenic(Z);
    for (const Case& c : cases) {
      const double value = slaterR(c.k, s.orbital(c.a[0], c.a[1]), s.orbital(c.b[0], c.b[1]),
                                   s.orbital(c.c[0], c.c[1]), s.orbital(c.d[0], c.d[1]), s.r);
      EXPECT_NEAR(value / (c.exact * Z), 1.0, 1e-6) << c.name << " Z=" << Z;
    }
    const RadialOrbital& p = s.orbital(2, 1);
    const RadialOrbital& d = s.orbital(3, 2);
    EXPECT_DOUBLE_EQ(slaterF(2, p, d, s.r), slaterR(2, p, d, p, d, s.r));
    EXPECT_DOUBLE_EQ(slaterG(1, p, d, s.r), slaterR(1, p, d, d, p, s.r));
    // Exchanging the two electrons builds Y^k from the other pair: same value.
    const RadialOrbital& a = s.orbital(1, 0);
    const RadialOrbital& b = s.orbital(2, 0);
    EXPECT_NEAR(slaterR(1, a, p, b, d, s.r), slaterR(1, p, a, d, b, s.r), 1e-9 * Z);
  }
}

// In the bare field -Z/r: zeta = (alpha^2/2) Z <r^-3> = alpha^2 Z^4 / (2 n^3 l (l+1/2) (l+1)).
TEST(SpinOrbit, HydrogenicClosedForm) {
  for (int Z : {1, 26}) {
    const CentralFieldSolution s = hydrogenic(Z);
    for (const RadialOrbital* o : {&s.orbital(2, 1), &s.orbital(3, 2)}) {
      const double n = o->n, l = o->l;
      const double exact = kFineStructure * kFineStructure * std::pow(Z, 4) / (2 * n * n * n * l * (l + 0.5) * (l + 1));
      EXPECT_NEAR(spinOrbitZeta(*o, s) / exact, 1.0, 1e-6) << "Z=" << Z << " l=" << l;
    }
  }
}

// Self-consistent ions against Cowan's Hartree-Fock values (eV): Sc3+ from the
// published parameter table, Ni2+ the standard L2,3-edge set. The central field
// reproduces the Slater integrals to 10 %. zeta(2p) comes within 5 % for Ni2+;
// for the lighter Sc3+ the central-field formula misses more of the exchange
// screening that Hartree-Fock's spin-other-orbit terms give, so 7 % there. The
// same formula overestimates zeta(3d) by 15-25 % for these ions.
TEST(RadialParameters, CloseToHartreeFockForScAndNi) {
  struct Value { std::string name; char kind; int k; int a[2], b[2]; double reference, tolerance; };
  struct Case { const char* label; int Z; std::vector<Subshell> configuration; std::vector<Value> values; };
  const Case cases[] = {
      {"Sc3+ 2p5 3d1", 21, argonWith({{2, 1, 5}, {3, 2, 1}}),
       {{"F2", 'F', 2, {2, 1}, {3, 2}, 5.0952, 0.10},
        {"G1", 'G', 1, {2, 1}, {3, 2}, 3.5827, 0.10},
        {"G3", 'G', 3, {2, 1}, {3, 2}, 2.0350, 0.10},
        {"zeta(2p)", 'z', 0, {2, 1}, {0, 0}, 3.0321, 0.07},
        {"zeta(3d)", 'z', 0, {3, 2}, {0, 0}, 0.0201, 0.30}}},
      {"Sc3+ 3p5 3d1", 21, argonWith({{3, 1, 5}, {3, 2, 1}}),
       {{"F2", 'F', 2, {3, 1}, {3, 2}, 9.6953, 0.10},
        {"G1", 'G', 1, {3, 1}, {3, 2}, 12.1266, 0.10},
        {"G3", 'G', 3, {3, 1}, {3, 2}, 7.3683, 0.10}}},
      {"Sc3+ 3s1 3d1", 21, argonWith({{3, 0, 1}, {3, 2, 1}}),
       {{"G2", 'G', 2, {3, 0}, {3, 2}, 9.3635, 0.10}}},
      {"Ni2+ 3d8", 28, argonWith({{3, 2, 8}}),
       {{"F2", 'F', 2, {3, 2}, {3, 2}, 12.234, 0.10},
        {"F4", 'F', 4, {3, 2}, {3, 2}, 7.598, 0.10},
        {"zeta(3d)", 'z', 0, {3, 2}, {0, 0}, 0.083, 0.25}}},
      {"Ni2+ 2p5 3d9", 28, argonWith({{2, 1, 5}, {3, 2, 9}}),
       {{"F2", 'F', 2, {3, 2}, {3, 2}, 13.005, 0.10},
        {"F4", 'F', 4, {3, 2}, {3, 2}, 8.084, 0.10},
        {"F2", 'F', 2, {2, 1}, {3, 2}, 7.720, 0.10},
        {"G1", 'G', 1, {2, 1}, {3, 2}, 5.783, 0.10},
        {"G3", 'G', 3, {2, 1}, {3, 2}, 3.290, 0.10},
        {"zeta(2p)", 'z', 0, {2, 1}, {0, 0}, 11.507, 0.05},
        {"zeta(3d)", 'z', 0, {3, 2}, {0, 0}, 0.102, 0.25}}},
  };
  for (const Case& c : cases) {
    const CentralFieldSolution s = solveCentralField(c.Z, c.configuration);
    for (const Value& v : c.values) {
      const RadialOrbital& a = s.orbital(v.a[0], v.a[1]);
      double hartree;
      if (v.kind == 'z')
        hartree = spinOrbitZeta(a, s);
      else {
        const RadialOrbital& b = s.orbital(v.b[0], v.b[1]);
        hartree = v.kind == 'F' ? slaterF(v.k, a, b, s.r) : slaterG(v.k, a, b, s.r);
      }
      EXPECT_NEAR(hartree * kHartreeEV / v.reference, 1.0, v.tolerance) << c.label << " " << v.name;
    }
  }
}
