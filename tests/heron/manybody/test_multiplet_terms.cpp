// Multiplet ingredients against closed forms: LS term energies of p2, d2, d8 and
// sp from their Slater integrals, spin-orbit splitting of one p or d electron,
// and the crystal-field levels of one d electron. Each check builds the term
// matrices exactly as heron writes them (traceless, file units), sums them, and
// compares the eigenvalues of a dense diagonalisation with the closed form.
#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <algorithm>
#include <map>

#include "heron/output/energy_units.h"
#include "atomic/Wignercoef.h"
#include "heron/manybody/hamiltonian_terms.h"
#include "heron/manybody/term_matrices.h"

namespace {

struct Level {
  double energy;  // eV, before removing the average
  int degeneracy;
};

// An ion with the given active subshells and one configuration of them.
struct ToyConfiguration {
  IonDescription ion;
  std::vector<int> occupations;
  DeterminantBasis basis;
  RadialParameters parameters;

  ToyConfiguration(std::vector<std::pair<int, int>> shells, std::vector<int> occ) : occupations(std::move(occ)) {
    ion.active = makeSpinOrbitalSet(shells);
    basis = buildDeterminantBasis(ion.active, occupations);
  }
  void set(const std::string& name, double eV) {
    parameters.names.push_back(name);
    parameters.values[name] = {eV, eV};
  }
};

// Dense sum of the written matrices of every term of the configuration, in eV.
Eigen::MatrixXd summedTerms(const ToyConfiguration& s, const TermSwitches& switches = {}) {
  const ConfigurationTerms context{s.ion, s.basis, s.parameters, 0.0};
  const int dim = s.basis.size();
  Eigen::MatrixXd total = Eigen::MatrixXd::Zero(dim, dim);
  for (const HamiltonianTerm& term : hamiltonianTerms(s.ion.active, {s.occupations}, {s.occupations}, switches)) {
    Sparsa3A H;
    buildTermMatrix(term, context, H);
    EXPECT_EQ(H.rows(), dim);
    EXPECT_EQ(H.cols(), dim);
    Eigen::MatrixXd dense(dim, dim);
    for (int i = 0; i < dim; ++i)
      for (int j = 0; j < dim; ++j) dense(i, j) = H.element(i, j) * kFileUnitInEV;
    EXPECT_NEAR(dense.trace(), 0.0, 1e-10) << term.name;
    EXPECT_LT((dense - dense.transpose()).cwiseAbs().maxCoeff(), 1e-12) << term.name;
    total += dense;
  }
  return total;
}

// Expected spectrum: each level repeated by its degeneracy, average removed, sorted.
std::vector<double> expectedSpectrum(const std::vector<Level>& levels) {
  std::vector<double> e;
  double sum = 0;
  for (const Level& l : levels)
    for (int k = 0; k < l.degeneracy; ++k) {
      e.push_back(l.energy);
      sum += l.energy;
    }
  for (double& x : e) x -= sum / e.size();
  std::sort(e.begin(), e.end());
  return e;
}

void expectSpectrum(const Eigen::MatrixXd& H, const std::vector<Level>& levels) {
  const std::vector<double> expected = expectedSpectrum(levels);
  ASSERT_EQ(static_cast<std::size_t>(H.rows()), expected.size());
  Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> solver(H);
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_NEAR(solver.eigenvalues()[static_cast<Eigen::Index>(i)], expected[i], 1e-10) << "eigenvalue " << i;
}

}  // namespace

TEST(CoulombTerms, TwoEquivalentPElectrons) {
  ToyConfiguration s({{2, 1}}, {2});
  const double F2 = 7.3, f2 = F2 / 25;
  s.set("F2(2p,2p)", F2);
  // 3P: -5 F_2, 1D: F_2, 1S: 10 F_2 (F_2 = F^2 / 25).
  expectSpectrum(summedTerms(s), {{-5 * f2, 9}, {f2, 5}, {10 * f2, 1}});
}

TEST(CoulombTerms, DSquaredAndItsHoleCounterpartD8) {
  const double F2 = 11.7, F4 = 7.2, f2 = F2 / 49, f4 = F4 / 441;
  const std::vector<Level> terms = {{-8 * f2 - 9 * f4, 21},   // 3F
                                    {7 * f2 - 84 * f4, 9},    // 3P
                                    {4 * f2 + f4, 9},         // 1G
                                    {-3 * f2 + 36 * f4, 5},   // 1D
                                    {14 * f2 + 126 * f4, 1}};  // 1S
  for (int electrons : {2, 8}) {
    SCOPED_TRACE(electrons);
    ToyConfiguration s({{3, 2}}, {electrons});
    s.set("F2(3d,3d)", F2);
    s.set("F4(3d,3d)", F4);
    expectSpectrum(summedTerms(s), terms);
  }
}

TEST(CoulombTerms, ExchangeIntegralSplitsSpSingletFromTriplet) {
  // 2s 2p: 3P at F0 - G^1/3, 1P at F0 + G^1/3. The 2s and 2p orbitals are
  // distinct subshells, so this exercises the crossed (G) pattern and the signs
  // of determinants with electrons in two subshells.
  ToyConfiguration s({{2, 0}, {2, 1}}, {1, 1});
  const double G1 = 4.2;
  s.set("G1(2s,2p)", G1);
  expectSpectrum(summedTerms(s), {{-G1 / 3, 9}, {G1 / 3, 3}});
}

TEST(SpinOrbitTerms, OneElectronSplitsIntoJEqualLPlusMinusHalf) {
  const double zeta = 0.37;
  for (const auto& [n, l] : std::vector<std::pair<int, int>>{{2, 1}, {3, 2}}) {
    SCOPED_TRACE(l);
    ToyConfiguration s({{n, l}}, {1});
    s.set(spinOrbitParameterName(0, s.ion.active), zeta);
    // j = l + 1/2 at zeta l / 2 (2l + 2 states), j = l - 1/2 at -zeta (l + 1) / 2 (2l states).
    expectSpectrum(summedTerms(s), {{zeta * l / 2, 2 * l + 2}, {-zeta * (l + 1) / 2, 2 * l}});
  }
}

TEST(CrystalFieldTerms, OneDElectronLevels) {
  struct Case {
    bool tetragonal;
    double tenDq, Ds, Dt;
    std::vector<Level> levels;  // per spin-orbital pair (x2 for spin)
  };
  const double Dq = 0.11, Ds = 0.05, Dt = 0.02;
  const std::vector<Case> cases = {
      {false, 10 * Dq, 0, 0, {{6 * Dq, 4}, {-4 * Dq, 6}}},  // eg +0.6 10Dq, t2g -0.4 10Dq
      {true, 10 * Dq, Ds, Dt,
       {{6 * Dq + 2 * Ds - Dt, 2},         // b1g
        {6 * Dq - 2 * Ds - 6 * Dt, 2},     // a1g
        {-4 * Dq + 2 * Ds - Dt, 2},        // b2g
        {-4 * Dq - Ds + 4 * Dt, 4}}}};     // eg
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tetragonal ? "D4h" : "Oh");
    ToyConfiguration s({{3, 2}}, {1});
    s.ion.hasCrystalField = true;
    s.ion.crystalField = {c.tetragonal, c.tenDq, c.Ds, c.Dt};
    TermSwitches switches;
    switches.crystalField = true;
    expectSpectrum(summedTerms(s, switches), c.levels);
  }
}

TEST(TermMatrices, EveryIngredientOfA2p53d9FinalStateIsTracelessAndSymmetric) {
  ToyConfiguration s({{2, 1}, {3, 2}}, {5, 9});
  for (const auto& [name, value] : std::map<std::string, double>{
           {"F2(2p,3d)", 7.7}, {"G1(2p,3d)", 5.8}, {"G3(2p,3d)", 3.3}, {"zeta(2p)", 11.5}, {"zeta(3d)", 0.1}})
    s.set(name, value);
  s.ion.hasCrystalField = true;
  s.ion.crystalField = {true, 1.1, 0.1, 0.05};
  s.ion.exchange = 0.01;
  s.ion.zeeman = 0.002;
  // summedTerms checks each term for trace and symmetry; the 2p5 3d9 levels are
  // then split only by what was switched on, so the spectrum must not be flat.
  const Eigen::MatrixXd H = summedTerms(s, {true, true, true});
  EXPECT_EQ(H.rows(), 60);
  EXPECT_GT(H.cwiseAbs().maxCoeff(), 1.0);
}

namespace {

// c^k(l m; l' m') from the Racah formula of the 3j symbol.
double ck(int k, int l, int m, int lp, int mp) {
  return ((m % 2) ? -1.0 : 1.0) * std::sqrt((2.0 * l + 1) * (2 * lp + 1)) * threeJRacah(l, k, lp, 0, 0, 0) *
         threeJRacah(l, k, lp, -m, m - mp, mp);
}

}  // namespace

TEST(CoulombTerms, TwoElectronElementsAreTheAntisymmetrisedIntegrals) {
  // For two electrons, <a+_a a+_b 0| V |a+_c a+_d 0> = <ab|v|cd> - <ab|v|dc> with a < b, c < d in canonical
  // order; <ab|v|cd> = d(spins) sum_k c^k(a; c) c^k(d; b) R^k, with R^k the F or G of the pattern.
  struct Case {
    std::vector<std::pair<int, int>> shells;
    std::vector<int> occupations;
    std::string parameter;
    char kind;
    int k;
  };
  const std::vector<Case> cases = {{{{2, 1}}, {2}, "F2(2p,2p)", 'F', 2},
                                   {{{2, 0}, {2, 1}}, {1, 1}, "G1(2s,2p)", 'G', 1},
                                   {{{2, 1}, {3, 2}}, {1, 1}, "F2(2p,3d)", 'F', 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parameter);
    ToyConfiguration s(c.shells, c.occupations);
    s.set(c.parameter, 1.0);
    const SpinOrbitalSet& set = s.ion.active;
    auto direct = [&](int a, int b, int cc, int d) {
      const SpinOrbital &A = set.orbitals[a], &B = set.orbitals[b], &C = set.orbitals[cc], &D = set.orbitals[d];
      if (A.spin != C.spin || B.spin != D.spin || A.ml + B.ml != C.ml + D.ml) return 0.0;
      const bool same = set.subshellOf[a] == set.subshellOf[cc] && set.subshellOf[b] == set.subshellOf[d];
      const bool crossed = set.subshellOf[a] == set.subshellOf[d] && set.subshellOf[b] == set.subshellOf[cc] &&
                           set.subshellOf[a] != set.subshellOf[b];
      if ((c.kind == 'F' && !same) || (c.kind == 'G' && !crossed)) return 0.0;
      return ck(c.k, A.l, A.ml, C.l, C.ml) * ck(c.k, D.l, D.ml, B.l, B.ml);
    };
    auto pairOf = [](std::uint64_t mask) {
      const int a = __builtin_ctzll(mask);
      return std::make_pair(a, __builtin_ctzll(mask & (mask - 1)));
    };
    const int dim = s.basis.size();
    Eigen::MatrixXd expected(dim, dim);
    for (int i = 0; i < dim; ++i)
      for (int j = 0; j < dim; ++j) {
        const auto [a, b] = pairOf(s.basis.masks[i]);
        const auto [cc, d] = pairOf(s.basis.masks[j]);
        expected(i, j) = direct(a, b, cc, d) - direct(a, b, d, cc);
      }
    expected -= Eigen::MatrixXd::Identity(dim, dim) * expected.trace() / dim;
    EXPECT_LT((summedTerms(s) - expected).cwiseAbs().maxCoeff(), 1e-12);
  }
}
