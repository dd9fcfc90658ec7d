// Charge transfer in heron against independent computations: the Hamiltonians
// composed from heron's ingredients (every weight 1) compared with a dense
// second-quantised Hamiltonian built here from the definitions (real d orbitals,
// l.s, Slater-Condon Coulomb with Racah's 3j formula, hopping per
// representation, configuration energies from delta, U_dd and U_pd); a d9 case
// against its closed form, levels and ground-state weights; and the averages
// and traces of every ingredient within each configuration.
#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <cmath>
#include <complex>
#include <fstream>
#include <map>
#include <unordered_map>

#include "heron/charge_transfer/charge_transfer_terms.h"
#include "heron/charge_transfer/ground_state.h"
#include "heron/ion_description.h"
#include "heron/manybody/determinant_basis.h"
#include "heron/manybody/term_matrices.h"
#include "heron/output/energy_units.h"
#include "support/temp_dir.h"

namespace {

using Complex = std::complex<double>;

// ---- heron's side: the ion read from TOML, its bases and composed Hamiltonians.

IonDescription readIon(const std::string& toml) {
  TempDir dir("heron_ct_");
  const std::string path = dir / "ion.toml";
  std::ofstream(path) << toml;
  return readIonDescription(path);
}

struct Side {
  DeterminantBasis basis;
  ChargeTransferSide chargeTransfer;
  RadialParameters parameters;
};

// The composed Hamiltonian of one side in eV and the ingredients, dense.
Eigen::MatrixXd composed(const IonDescription& ion, const ConfigurationInput& input, Side& side, double averageEV,
                         std::map<std::string, Eigen::MatrixXd>* ingredients = nullptr) {
  side.basis = buildDeterminantBasis(ion.active, input.configurations);
  side.chargeTransfer = chargeTransferSide(ion, input);
  const TermSwitches switches{ion.hasCrystalField, ion.exchange != 0.0, ion.zeeman != 0.0};
  auto terms = hamiltonianTerms(ion.active, ion.initial.configurations, ion.final.configurations, switches);
  for (const HamiltonianTerm& t : chargeTransferTerms(ion)) terms.push_back(t);
  const ConfigurationTerms context{ion, side.basis, side.parameters, averageEV, &side.chargeTransfer};
  const int dim = side.basis.size();
  Eigen::MatrixXd total = Eigen::MatrixXd::Zero(dim, dim);
  for (const HamiltonianTerm& term : terms) {
    Sparsa3A H;
    buildTermMatrix(term, context, H);
    Eigen::MatrixXd dense(dim, dim);
    for (int i = 0; i < dim; ++i)
      for (int j = 0; j < dim; ++j) dense(i, j) = H.element(i, j) * kFileUnitInEV;
    total += dense;
    if (ingredients) (*ingredients)[term.name] = dense;
  }
  return total;
}

void setParameter(RadialParameters& p, const std::string& name, double eV) {
  p.names.push_back(name);
  p.values[name] = {eV, eV};
}

// ---- the independent side: modes, states and operators from the definitions.

// 3j symbol by Racah's formula (integer momenta).
double threeJ(int j1, int j2, int j3, int m1, int m2, int m3) {
  if (m1 + m2 + m3 != 0 || j3 < std::abs(j1 - j2) || j3 > j1 + j2) return 0.0;
  if (std::abs(m1) > j1 || std::abs(m2) > j2 || std::abs(m3) > j3) return 0.0;
  auto f = [](int n) { return std::tgamma(n + 1.0); };
  const double pre = std::sqrt(f(j1 + j2 - j3) * f(j1 - j2 + j3) * f(-j1 + j2 + j3) / f(j1 + j2 + j3 + 1) *
                               f(j1 + m1) * f(j1 - m1) * f(j2 + m2) * f(j2 - m2) * f(j3 + m3) * f(j3 - m3));
  double sum = 0.0;
  for (int t = 0; t <= j1 + j2 + j3; ++t) {
    const int a = j3 - j2 + t + m1, b = j3 - j1 + t - m2, c = j1 + j2 - j3 - t, d = j1 - t - m1, e = j2 - t + m2;
    if (a < 0 || b < 0 || c < 0 || d < 0 || e < 0) continue;
    sum += (t % 2 ? -1.0 : 1.0) / (f(t) * f(a) * f(b) * f(c) * f(d) * f(e));
  }
  return ((j1 - j2 - m3) % 2 ? -1.0 : 1.0) * pre * sum;
}

// c^k(l m; l m') of the Slater-Condon rules.
double gaunt(int k, int l, int m, int mp) {
  return ((m % 2) ? -1.0 : 1.0) * (2 * l + 1) * threeJ(l, k, l, 0, 0, 0) * threeJ(l, k, l, -m, m - mp, mp);
}

struct Mode {
  char shell;  // 'p' core, 'd' metal, 'L' ligand
  int l, m, spin;
};

struct FockModel {
  std::vector<Mode> modes;
  std::vector<std::uint64_t> states;
  std::unordered_map<std::uint64_t, int> position;

  int index(char shell, int m, int spin) const {
    for (std::size_t i = 0; i < modes.size(); ++i)
      if (modes[i].shell == shell && modes[i].m == m && modes[i].spin == spin) return static_cast<int>(i);
    return -1;
  }
  int count(std::uint64_t s, char shell) const {
    int n = 0;
    for (std::size_t i = 0; i < modes.size(); ++i) n += (modes[i].shell == shell && ((s >> i) & 1));
    return n;
  }
  int dim() const { return static_cast<int>(states.size()); }
  int find(std::uint64_t s) const {
    const auto it = position.find(s);
    return it == position.end() ? -1 : it->second;
  }
  static int sign(std::uint64_t s, int i) { return __builtin_popcountll(s & ((std::uint64_t(1) << i) - 1)) % 2 ? -1 : 1; }

  // sum h(p, q) a+_p a_q.
  Eigen::MatrixXd oneBody(const Eigen::MatrixXd& h) const {
    Eigen::MatrixXd H = Eigen::MatrixXd::Zero(dim(), dim());
    for (int j = 0; j < dim(); ++j)
      for (int q = 0; q < h.cols(); ++q) {
        if (!((states[j] >> q) & 1)) continue;
        const std::uint64_t without = states[j] & ~(std::uint64_t(1) << q);
        for (int p = 0; p < h.rows(); ++p) {
          if (h(p, q) == 0.0 || ((without >> p) & 1)) continue;
          const int i = find(without | (std::uint64_t(1) << p));
          if (i >= 0) H(i, j) += sign(states[j], q) * sign(without, p) * h(p, q);
        }
      }
    return H;
  }

  // 1/2 sum <pq|g|rs> a+_p a+_q a_s a_r with <pq|g|rs> = d(spins) sum_k c^k c^k F^k, within shell 'd'.
  Eigen::MatrixXd dCoulomb(const std::map<int, double>& F) const {
    Eigen::MatrixXd H = Eigen::MatrixXd::Zero(dim(), dim());
    const int n = static_cast<int>(modes.size());
    double c[5][5][5] = {};  // c^k(2 m; 2 m') for k = 0, 2, 4 at [k / 2][m + 2][m' + 2]
    for (int k = 0; k <= 4; k += 2)
      for (int m = -2; m <= 2; ++m)
        for (int mp = -2; mp <= 2; ++mp) c[k / 2][m + 2][mp + 2] = gaunt(k, 2, m, mp);
    auto element = [&](int p, int q, int r, int s) {
      const Mode &P = modes[p], &Q = modes[q], &R = modes[r], &S = modes[s];
      if (P.spin != R.spin || Q.spin != S.spin || P.m + Q.m != R.m + S.m) return 0.0;
      double v = 0.0;
      for (const auto& [k, Fk] : F) v += c[k / 2][P.m + 2][R.m + 2] * c[k / 2][S.m + 2][Q.m + 2] * Fk;
      return v;
    };
    for (int j = 0; j < dim(); ++j)
      for (int r = 0; r < n; ++r)
        for (int s = 0; s < n; ++s) {
          if (r == s || modes[r].shell != 'd' || modes[s].shell != 'd') continue;
          if (!((states[j] >> r) & 1) || !((states[j] >> s) & 1)) continue;
          const std::uint64_t a = states[j] & ~(std::uint64_t(1) << r);
          const std::uint64_t b = a & ~(std::uint64_t(1) << s);
          const int sgn = sign(states[j], r) * sign(a, s);
          for (int p = 0; p < n; ++p)
            for (int q = 0; q < n; ++q) {
              if (p == q || modes[p].shell != 'd' || modes[q].shell != 'd') continue;
              if (((b >> q) & 1) || ((b >> p) & 1)) continue;
              const double v = element(p, q, r, s);
              if (v == 0.0) continue;
              const std::uint64_t c = b | (std::uint64_t(1) << q);
              const int i = find(c | (std::uint64_t(1) << p));
              // a+_p a+_q a_s a_r: a_r first, then a_s, then a+_q, then a+_p.
              if (i >= 0) H(i, j) += 0.5 * v * sgn * sign(b, q) * sign(c, p);
            }
        }
    return H;
  }
};

// The real d orbitals as complex combinations of |m> (index m + 2).
std::map<std::string, std::vector<std::vector<Complex>>> realDOrbitals() {
  const double h = 1.0 / std::sqrt(2.0);
  const Complex i(0, 1);
  auto orbital = [](std::map<int, Complex> c) {
    std::vector<Complex> v(5, 0.0);
    for (const auto& [m, x] : c) v[m + 2] = x;
    return v;
  };
  return {{"z2", {orbital({{0, 1.0}})}},
          {"x2-y2", {orbital({{2, h}, {-2, h}})}},
          {"xy", {orbital({{2, -i * h}, {-2, i * h}})}},
          {"xz,yz", {orbital({{-1, h}, {1, -h}}), orbital({{-1, i * h}, {1, i * h}})}}};
}

// sum over the real orbitals of energy(orbital) |orbital><orbital|, in |m>.
Eigen::MatrixXd orbitalOperator(const std::map<std::string, double>& energy) {
  Eigen::MatrixXcd M = Eigen::MatrixXcd::Zero(5, 5);
  for (const auto& [name, orbitals] : realDOrbitals())
    for (const auto& u : orbitals)
      for (int a = 0; a < 5; ++a)
        for (int b = 0; b < 5; ++b) M(a, b) += energy.at(name) * u[a] * std::conj(u[b]);
  EXPECT_LT(M.imag().cwiseAbs().maxCoeff(), 1e-14);
  return M.real();
}

std::map<std::string, double> octahedral(double eg, double t2g) {
  return {{"z2", eg}, {"x2-y2", eg}, {"xy", t2g}, {"xz,yz", t2g}};
}
std::map<std::string, double> tetragonal(double a1g, double b1g, double b2g, double eg) {
  return {{"z2", a1g}, {"x2-y2", b1g}, {"xy", b2g}, {"xz,yz", eg}};
}

// Modes p (if core), d, L; one-body matrix placing a 5x5 block between shells.
struct ModelBuilder {
  FockModel model;
  explicit ModelBuilder(bool core) {
    if (core)
      for (int m = -1; m <= 1; ++m)
        for (int s : {-1, 1}) model.modes.push_back({'p', 1, m, s});
    for (char shell : {'d', 'L'})
      for (int m = -2; m <= 2; ++m)
        for (int s : {-1, 1}) model.modes.push_back({shell, 2, m, s});
  }
  // Every state with `electrons` electrons, `coreHoles` holes in p and at most
  // `maxLigandHoles` in L.
  void states(int electrons, int coreHoles, int maxLigandHoles) {
    const int n = static_cast<int>(model.modes.size());
    const std::uint64_t all = (std::uint64_t(1) << n) - 1;
    // every hole mask of n - electrons bits, in increasing order (Gosper's step)
    for (std::uint64_t holes = (std::uint64_t(1) << (n - electrons)) - 1; holes <= all;) {
      const std::uint64_t s = all & ~holes;
      const std::uint64_t low = holes & -holes, ripple = holes + low;
      holes = ripple | (((holes ^ ripple) >> 2) / low);
      const bool core = model.modes[0].shell == 'p';
      if (core && 6 - model.count(s, 'p') != coreHoles) continue;
      if (10 - model.count(s, 'L') > maxLigandHoles) continue;
      model.position[s] = model.dim();
      model.states.push_back(s);
    }
  }
  Eigen::MatrixXd block(char a, char b, const Eigen::MatrixXd& M, bool spinDiagonal = true) const {
    const int n = static_cast<int>(model.modes.size());
    Eigen::MatrixXd h = Eigen::MatrixXd::Zero(n, n);
    for (int p = 0; p < n; ++p)
      for (int q = 0; q < n; ++q) {
        const Mode &P = model.modes[p], &Q = model.modes[q];
        if (P.shell == a && Q.shell == b && (!spinDiagonal || P.spin == Q.spin)) h(p, q) = M(P.m + P.l, Q.m + Q.l);
      }
    return h;
  }
  // l.s of shell `a` (momentum l).
  Eigen::MatrixXd spinOrbit(char a, double zeta) const {
    const int n = static_cast<int>(model.modes.size());
    Eigen::MatrixXd h = Eigen::MatrixXd::Zero(n, n);
    for (int p = 0; p < n; ++p)
      for (int q = 0; q < n; ++q) {
        const Mode &P = model.modes[p], &Q = model.modes[q];
        if (P.shell != a || Q.shell != a) continue;
        const int l = P.l;
        if (P.m == Q.m && P.spin == Q.spin) h(p, q) = zeta * P.m * P.spin / 2.0;
        // l+ s-: (m, up) -> (m + 1, down) and its transpose
        if (P.m == Q.m + 1 && P.spin == -1 && Q.spin == 1) h(p, q) = zeta * 0.5 * std::sqrt(l * (l + 1.0) - Q.m * (Q.m + 1.0));
        if (Q.m == P.m + 1 && Q.spin == -1 && P.spin == 1) h(p, q) = zeta * 0.5 * std::sqrt(l * (l + 1.0) - P.m * (P.m + 1.0));
      }
    return h;
  }
  Eigen::MatrixXd spin(char a, double strength) const {
    const int n = static_cast<int>(model.modes.size());
    Eigen::MatrixXd h = Eigen::MatrixXd::Zero(n, n);
    for (int p = 0; p < n; ++p)
      if (model.modes[p].shell == a) h(p, p) = strength * model.modes[p].spin;
    return h;
  }
  // f(ligand holes) on the diagonal.
  template <class F>
  Eigen::MatrixXd configurationEnergy(F f) const {
    Eigen::MatrixXd H = Eigen::MatrixXd::Zero(model.dim(), model.dim());
    for (int i = 0; i < model.dim(); ++i) H(i, i) = f(10 - model.count(model.states[i], 'L'));
    return H;
  }
  // M minus, within each configuration (number of ligand holes), its mean diagonal.
  Eigen::MatrixXd tracelessPerConfiguration(Eigen::MatrixXd M) const {
    std::map<int, std::pair<double, int>> sum;
    for (int i = 0; i < model.dim(); ++i) {
      auto& s = sum[model.count(model.states[i], 'L')];
      s.first += M(i, i);
      ++s.second;
    }
    for (int i = 0; i < model.dim(); ++i) {
      const auto& s = sum[model.count(model.states[i], 'L')];
      M(i, i) -= s.first / s.second;
    }
    return M;
  }
};

Eigen::VectorXd eigenvalues(const Eigen::MatrixXd& H) {
  return Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd>(H).eigenvalues();
}

const char* kNickelOxide = R"toml(element = "Ni"
active = ["2p", "3d"]
[initial]
configuration = "[Ar] 3d8"
[final]
configuration = "[Ar] 2p5 3d9"
[crystal_field]
symmetry = "%SYMMETRY%"
tenDq = 0.56
%DSDT%
[field]
exchange = 0.03
[charge_transfer]
ligand_holes = %HOLES%
delta = 4.7
U_dd = 7.3
U_pd = 8.5
%V%
%LIGAND%
[charge_transfer.final]
%VFINAL%
)toml";

std::string fill(std::string text, const std::map<std::string, std::string>& values) {
  for (const auto& [key, value] : values) {
    const std::string mark = "%" + key + "%";
    text.replace(text.find(mark), mark.size(), value);
  }
  return text;
}

}  // namespace

// NiO-like ions, Oh and D4h (with final-state hopping different from the
// initial), with up to two ligand holes and, in Oh, with one (the hopping out of
// 3d9 L then projected onto the basis), both sides: every level of heron's composed Hamiltonian against the
// dense one built here, and each configuration's centre of gravity against
// delta, U_dd, U_pd and the average.
TEST(ChargeTransfer, LevelsMatchADenseSecondQuantisedHamiltonian) {
  struct Case {
    std::string symmetry;
    int holes;
    std::map<std::string, std::string> text;
    std::map<std::string, double> metal, ligand, V, finalV;  // by real orbital
  };
  const double Dq = 0.056, Ds = 0.04, Dt = 0.01, ligandDq = 0.144;
  const std::vector<Case> cases = {
      {"Oh", 2,
       {{"SYMMETRY", "Oh"}, {"HOLES", "2"}, {"DSDT", ""}, {"V", "V_eg = 2.06\nV_t2g = 1.21"}, {"LIGAND", "ligand_tenDq = 1.44"},
        {"VFINAL", ""}},
       octahedral(6 * Dq, -4 * Dq), octahedral(6 * ligandDq, -4 * ligandDq), octahedral(2.06, 1.21),
       octahedral(2.06, 1.21)},
      {"Oh", 1,
       {{"SYMMETRY", "Oh"}, {"HOLES", "1"}, {"DSDT", ""}, {"V", "V_eg = 2.06\nV_t2g = 1.21"}, {"LIGAND", ""},
        {"VFINAL", "V_eg = 1.8"}},
       octahedral(6 * Dq, -4 * Dq), octahedral(0, 0), octahedral(2.06, 1.21), octahedral(1.8, 1.21)},
      {"D4h", 2,
       {{"SYMMETRY", "D4h"}, {"HOLES", "2"}, {"DSDT", "Ds = 0.04\nDt = 0.01"},
        {"V", "V_b1g = 2.2\nV_a1g = 1.9\nV_b2g = 1.3\nV_eg = 1.1"}, {"LIGAND", "ligand_tenDq = 1.44\nligand_Dt = 0.02"},
        {"VFINAL", "V_b1g = 2.0\nV_eg = 0.9"}},
       tetragonal(6 * Dq - 2 * Ds - 6 * Dt, 6 * Dq + 2 * Ds - Dt, -4 * Dq + 2 * Ds - Dt, -4 * Dq - Ds + 4 * Dt),
       tetragonal(6 * ligandDq - 6 * 0.02, 6 * ligandDq - 0.02, -4 * ligandDq - 0.02, -4 * ligandDq + 4 * 0.02),
       tetragonal(1.9, 2.2, 1.3, 1.1), tetragonal(1.9, 2.0, 1.3, 0.9)},
  };
  const double F2 = 9.787, F4 = 6.078, zeta3d = 0.083, zeta2p = 11.51, zeta3dFinal = 0.102, edge = 853.0;
  const double delta = 4.7, Udd = 7.3, Upd = 8.5, exchange = 0.03;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.symmetry + " with " + std::to_string(c.holes) + " ligand holes");
    const IonDescription ion = readIon(fill(kNickelOxide, c.text));

    // Initial side: 3d8, 3d9 L, 3d10 L2.
    Side initial;
    setParameter(initial.parameters, "F2(3d,3d)", F2);
    setParameter(initial.parameters, "F4(3d,3d)", F4);
    setParameter(initial.parameters, "zeta(3d)", zeta3d);
    std::map<std::string, Eigen::MatrixXd> ingredients;
    const Eigen::MatrixXd heronInitial = composed(ion, ion.initial, initial, 0.0, &ingredients);
    ModelBuilder mi(false);
    mi.states(18, 0, c.holes);
    const FockModel& fi = mi.model;
    Eigen::MatrixXd hopping = mi.block('d', 'L', orbitalOperator(c.V));
    hopping += hopping.transpose().eval();
    const Eigen::MatrixXd multiplet =
        mi.tracelessPerConfiguration(fi.dCoulomb({{2, F2}, {4, F4}}) + fi.oneBody(mi.spinOrbit('d', zeta3d)));
    const Eigen::MatrixXd denseInitial =
        multiplet + fi.oneBody(mi.block('d', 'd', orbitalOperator(c.metal)) + mi.block('L', 'L', orbitalOperator(c.ligand)) +
                               mi.spin('d', exchange) + hopping) +
        mi.configurationEnergy([&](int h) { return h * delta + h * (h - 1) / 2.0 * Udd; });
    ASSERT_EQ(heronInitial.rows(), c.holes == 2 ? 190 : 145);
    ASSERT_EQ(fi.dim(), heronInitial.rows());
    EXPECT_LT((eigenvalues(heronInitial) - eigenvalues(denseInitial)).cwiseAbs().maxCoeff(), 1e-9);

    // Centres of gravity: 0, delta, 2 delta + U_dd; every other ingredient traceless per configuration.
    const std::vector<double> centres = {0.0, delta, 2 * delta + Udd};
    ASSERT_EQ(initial.basis.configurations, c.holes + 1);
    for (int k = 0; k < initial.basis.configurations; ++k) {
      double trace = 0.0;
      int count = 0;
      for (int i = 0; i < initial.basis.size(); ++i)
        if (initial.basis.configurationOf[i] == k) trace += heronInitial(i, i), ++count;
      EXPECT_NEAR(trace / count, centres[k], 1e-10) << "configuration " << k;
      for (const auto& [name, M] : ingredients) {
        if (name == "delta" || name == "U_dd" || name == "U_pd") continue;
        double t = 0.0;
        for (int i = 0; i < initial.basis.size(); ++i)
          if (initial.basis.configurationOf[i] == k) t += M(i, i);
        EXPECT_NEAR(t, 0.0, 1e-10) << name << " in configuration " << k;
      }
    }

    // Final side: 2p5 3d9, 2p5 3d10 L (a third ligand hole would need 3d11).
    Side final;
    setParameter(final.parameters, "zeta(2p)", zeta2p);
    setParameter(final.parameters, "zeta(3d)", zeta3dFinal);
    final.parameters.values["edge"] = {edge, edge};
    const Eigen::MatrixXd heronFinal = composed(ion, ion.final, final, edge);
    ModelBuilder mf(true);
    mf.states(24, 1, 2);
    const FockModel& ff = mf.model;
    Eigen::MatrixXd finalHopping = mf.block('d', 'L', orbitalOperator(c.finalV));
    finalHopping += finalHopping.transpose().eval();
    const Eigen::MatrixXd denseFinal =
        mf.tracelessPerConfiguration(ff.oneBody(mf.spinOrbit('p', zeta2p) + mf.spinOrbit('d', zeta3dFinal))) +
        ff.oneBody(mf.block('d', 'd', orbitalOperator(c.metal)) + mf.block('L', 'L', orbitalOperator(c.ligand)) +
                   mf.spin('d', exchange) + finalHopping) +
        mf.configurationEnergy([&](int h) { return edge + h * (delta - Upd) + h * (h + 1) / 2.0 * Udd; });
    ASSERT_EQ(heronFinal.rows(), 120);
    ASSERT_EQ(ff.dim(), 120);
    EXPECT_LT((eigenvalues(heronFinal) - eigenvalues(denseFinal)).cwiseAbs().maxCoeff(), 1e-9);
  }
}

// d9 with one ligand hole: a hole in d orbital g (energy -e_g) mixes only with
// a hole in the ligand orbital of the same symmetry (delta - eL_g), so the levels
// are those of [[-e_g, V_g], [V_g, delta - eL_g]], and the ground state's d9
// weight is that of the lower eigenvector; heron's ground-state make-up must
// give both.
TEST(ChargeTransfer, OneHoleLevelsAndGroundStateWeightsInClosedForm) {
  const double tenDq = 0.9, ligandTenDq = 0.7, delta = 2.5, Veg = 1.8, Vt2g = 0.8;
  const IonDescription ion = readIon(R"toml(element = "Cu"
active = ["2p", "3d"]
[initial]
configuration = "[Ar] 3d9"
[final]
configuration = "[Ar] 2p5 3d10"
[crystal_field]
symmetry = "Oh"
tenDq = 0.9
[charge_transfer]
delta = 2.5
V_eg = 1.8
V_t2g = 0.8
ligand_tenDq = 0.7
)toml");
  Side side;
  const Eigen::MatrixXd H = composed(ion, ion.initial, side, 0.0);
  ASSERT_EQ(H.rows(), 20);

  struct Pair {
    double a, b, V;
    int states;
  };
  const Pair eg{-0.6 * tenDq, delta - 0.6 * ligandTenDq, Veg, 4}, t2g{0.4 * tenDq, delta + 0.4 * ligandTenDq, Vt2g, 6};
  std::vector<double> expected;
  for (const Pair& p : {eg, t2g}) {
    const double mean = (p.a + p.b) / 2, half = std::sqrt((p.a - p.b) * (p.a - p.b) / 4 + p.V * p.V);
    for (int k = 0; k < p.states; ++k) expected.insert(expected.end(), {mean - half, mean + half});
  }
  std::sort(expected.begin(), expected.end());
  const Eigen::VectorXd levels = eigenvalues(H);
  for (int k = 0; k < 20; ++k) EXPECT_NEAR(levels[k], expected[k], 1e-10) << k;

  Sparsa3A sparse;
  for (int i = 0; i < 20; ++i)
    for (int j = 0; j < 20; ++j)
      if (H(i, j) != 0.0) sparse.aggiungiElemento(toFileUnits(H(i, j)), i, j);
  sparse.setShape(20, 20);
  const GroundStateMakeUp g = groundStateMakeUp(sparse, side.basis, {9, 10});
  const double d = eg.b - eg.a, d9Weight = 0.5 * (1 + d / std::sqrt(d * d + 4 * eg.V * eg.V));
  ASSERT_EQ(g.weights.size(), 2u);
  EXPECT_NEAR(g.weights[0], d9Weight, 1e-9);
  EXPECT_NEAR(g.weights[1], 1 - d9Weight, 1e-9);
  EXPECT_NEAR(g.metalOccupation, 9 * d9Weight + 10 * (1 - d9Weight), 1e-9);
  EXPECT_EQ(g.levels.front().degeneracy, 4);
  EXPECT_NEAR(g.levels.front().energy, expected.front(), 1e-9);
  ASSERT_GE(g.levels.size(), 2u);
  EXPECT_NEAR(g.levels[1].energy, expected[4], 1e-9);
  EXPECT_EQ(g.levels[1].degeneracy, 6);
}
