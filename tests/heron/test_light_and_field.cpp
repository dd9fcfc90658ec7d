// Light and field of an ion from its description, checked by dense
// diagonalisation of the files heron and marlin write:
// - the isotropic spectrum: linear x + y + z equals D+ + Dz + D- (to 1e-10);
// - the sign convention: for a d9 ion with its spin down (exchange field, no 3d
//   spin-orbit) the L3 dichroism (D+ - D-) / (D+ + D-) is +1/4 and the L2 one
//   -1/2, the hand-worked values for one 3d hole of spin up; L3 : L2 = 2 : 1; the
//   dichroism summed over both edges vanishes, as the orbital sum rule asks of an
//   ion with no orbital moment, and so it does for Mn2+ 6S, where the final
//   multiplets mix L3 and L2;
// - the field in tesla: the same matrix as the equivalent zeeman in eV, and the
//   same levels whatever its direction in the xz plane;
// - the Slater-integral scale, per ion, per configuration and per integral.
#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "io/matrix_market.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

constexpr double kMuB = 5.7883818060e-5;  // eV / T

// Runs `command` in `dir`; the exit status.
int runIn(const std::string& dir, const std::string& command) {
  const int status = std::system(("cd '" + dir + "' && " + command + " > out.txt 2> err.txt").c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// heron on `toml` into dir/out, then marlin there; fails the test on an error.
std::string buildIon(const TempDir& dir, const std::string& toml) {
  std::ofstream(dir / "ion.toml") << toml;
  const std::string bin = PROGRAM_DIR;
  EXPECT_EQ(runIn(dir.path(), "'" + bin + "/heron' ion.toml out"), 0);
  const std::string out = dir / "out";
  EXPECT_EQ(runIn(out, "'" + bin + "/marlin' initial.json final.json"), 0);
  return out;
}

Eigen::MatrixXd dense(const std::string& path) {
  const MatrixTriplets t = readMatrixMarket(path, 1.0);
  Eigen::MatrixXd m = Eigen::MatrixXd::Zero(t.shape.rows, t.shape.cols);
  for (std::size_t k = 0; k < t.val.size(); ++k) m(t.row[k], t.col[k]) += t.val[k];
  return m;
}

// The composed Hamiltonian of one side ("initial" or "final"), all weights 1.
Eigen::MatrixXd hamiltonian(const std::string& out, const std::string& side) {
  std::ifstream list(out + "/ingredients.txt");
  std::string term, initial, final;
  Eigen::MatrixXd H;
  while (list >> term >> initial >> final) {
    const Eigen::MatrixXd part = dense(out + "/" + (side == "initial" ? initial : final));
    H = H.size() ? Eigen::MatrixXd(H + part) : part;
  }
  return H;
}

// Line strengths from the lowest level (its degenerate states averaged) to every
// final state: strengths[p](f) for the dipole files given, and the final energies.
struct Lines {
  Eigen::VectorXd energy;
  std::vector<Eigen::VectorXd> strength;
};

Lines lines(const std::string& out, const std::vector<std::string>& dipoles) {
  Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> ground(hamiltonian(out, "initial"));
  Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> excited(hamiltonian(out, "final"));
  int degeneracy = 1;
  while (degeneracy < ground.eigenvalues().size() &&
         ground.eigenvalues()(degeneracy) - ground.eigenvalues()(0) < 1e-9)
    ++degeneracy;
  Lines l;
  l.energy = excited.eigenvalues().array() - ground.eigenvalues()(0);
  for (const std::string& d : dipoles) {
    const Eigen::MatrixXd amplitude =
        excited.eigenvectors().transpose() * dense(out + "/" + d) * ground.eigenvectors().leftCols(degeneracy);
    l.strength.push_back(amplitude.array().square().rowwise().sum() / degeneracy);
  }
  return l;
}

const char* kNickelInAnObliqueField = R"toml(element = "Ni"
active = ["2p", "3d"]
[initial]
configuration = "[Ar] 3d8"
[final]
configuration = "[Ar] 2p5 3d9"
[crystal_field]
symmetry = "D4h"
tenDq = 1.2
Ds = 0.1
Dt = 0.05
[field]
exchange = 0.02
B = [30.0, 0.0, 40.0]
)toml";

TEST(LightAndField, IsotropicIsTheSumOfThreeOrthogonalPolarisations) {
  const TempDir dir("light_");
  const std::string out = buildIon(dir, kNickelInAnObliqueField);
  const Lines l = lines(out, {"dipoliPlus.dat", "dipoliZ.dat", "dipoliMinus.dat", "dipoliX.dat", "dipoliY.dat"});
  const Eigen::VectorXd circular = l.strength[0] + l.strength[1] + l.strength[2];
  const Eigen::VectorXd linear = l.strength[3] + l.strength[4] + l.strength[1];
  EXPECT_LT((circular - linear).cwiseAbs().maxCoeff(), 1e-10 * circular.maxCoeff());
  // Not trivially so: the oblique field tells x from y, and both from the circular components.
  EXPECT_GT((l.strength[3] - l.strength[4]).cwiseAbs().maxCoeff(), 1e-3 * circular.maxCoeff());
  EXPECT_GT((l.strength[0] - l.strength[3]).cwiseAbs().maxCoeff(), 1e-3 * circular.maxCoeff());
}

TEST(LightAndField, DichroismOfASpinDownHoleHasItsHandWorkedSigns) {
  const TempDir dir("light_");
  const std::string out = buildIon(dir, R"toml(element = "Cu"
active = ["2p", "3d"]
[initial]
configuration = "[Ar] 3d9"
[initial.parameters]
"zeta(3d)" = 0.0
[final]
configuration = "[Ar] 2p5 3d10"
[field]
exchange = 0.05
)toml");
  const Lines l = lines(out, {"dipoliPlus.dat", "dipoliMinus.dat"});
  // L3 lies below L2 by 1.5 zeta(2p), about 20 eV: split at the middle.
  const double middle = 0.5 * (l.energy.minCoeff() + l.energy.maxCoeff());
  double plus[2] = {0, 0}, minus[2] = {0, 0};
  for (int f = 0; f < l.energy.size(); ++f) {
    const int edge = l.energy(f) < middle ? 0 : 1;
    plus[edge] += l.strength[0](f);
    minus[edge] += l.strength[1](f);
  }
  EXPECT_NEAR((plus[0] - minus[0]) / (plus[0] + minus[0]), 0.25, 1e-9);
  EXPECT_NEAR((plus[1] - minus[1]) / (plus[1] + minus[1]), -0.5, 1e-9);
  EXPECT_NEAR((plus[0] + minus[0]) / (plus[1] + minus[1]), 2.0, 1e-9);
  EXPECT_NEAR((plus[0] - minus[0]) + (plus[1] - minus[1]), 0.0, 1e-9 * (plus[0] + minus[0]));
}

// The orbital sum rule: the dichroism summed over L3 and L2 is proportional to
// <Lz> of the initial state, zero for Mn2+ 6S (no 3d spin-orbit), whatever the
// multiplets of the final states.
TEST(LightAndField, OrbitalSumRuleOfASpinOnlyIon) {
  const TempDir dir("light_");
  const std::string out = buildIon(dir, R"toml(element = "Mn"
active = ["2p", "3d"]
slater_scale = 0.8
[initial]
configuration = "[Ar] 3d5"
[initial.parameters]
"zeta(3d)" = 0.0
[final]
configuration = "[Ar] 2p5 3d6"
[field]
exchange = 0.05
)toml");
  // Summed over every final state, the strength is |D v|^2 (closure).
  Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> ground(hamiltonian(out, "initial"));
  ASSERT_GT(ground.eigenvalues()(1) - ground.eigenvalues()(0), 1e-3);  // one state: Sz = -5/2
  const Eigen::VectorXd v = ground.eigenvectors().col(0);
  const double plus = (dense(out + "/dipoliPlus.dat") * v).squaredNorm();
  const double minus = (dense(out + "/dipoliMinus.dat") * v).squaredNorm();
  EXPECT_NEAR((plus - minus) / (plus + minus), 0.0, 1e-10);
  EXPECT_GT(plus + minus, 0.0);
}

TEST(LightAndField, FieldInTeslaIsTheZeemanTermInAnyDirection) {
  const std::string base = R"toml(element = "Ni"
active = ["2p", "3d"]
[initial]
configuration = "[Ar] 3d8"
[final]
configuration = "[Ar] 2p5 3d9"
[field]
)toml";
  struct Case {
    std::string field;
  };
  char zeeman[64];
  std::snprintf(zeeman, sizeof zeeman, "zeeman = %.17g\n", 50.0 * kMuB);
  const std::vector<Case> cases = {{zeeman}, {"B = [0.0, 0.0, 50.0]\n"}, {"B = [30.0, 0.0, -40.0]\n"}};
  std::vector<Eigen::MatrixXd> zeemanTerm;
  std::vector<Eigen::VectorXd> levels;
  for (const Case& c : cases) {
    const TempDir dir("field_");
    std::ofstream(dir / "ion.toml") << base << c.field;
    ASSERT_EQ(runIn(dir.path(), "'" + std::string(PROGRAM_DIR) + "/heron' ion.toml out"), 0) << c.field;
    zeemanTerm.push_back(dense(dir / "out/initial/zeeman.mtx"));
    levels.push_back(Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd>(hamiltonian(dir / "out", "initial")).eigenvalues());
  }
  EXPECT_LT((zeemanTerm[0] - zeemanTerm[1]).cwiseAbs().maxCoeff(), 1e-17);
  // Without a crystal field the ion is isotropic: the same levels in every direction,
  // through a matrix that is not the same.
  for (std::size_t k = 1; k < cases.size(); ++k) {
    EXPECT_LT((levels[k] - levels[0]).cwiseAbs().maxCoeff(), 1e-12) << cases[k].field;
    if (k > 1) EXPECT_GT((zeemanTerm[k] - zeemanTerm[1]).cwiseAbs().maxCoeff(), 1e-5) << cases[k].field;
  }
  // The field splits the 3F4 ground level: its lowest state lies g J mu_B B below the centre.
  EXPECT_GT(levels[1](1) - levels[1](0), 1e-4);
}

TEST(LightAndField, SlaterIntegralsAreScaledWhereAsked) {
  struct Case {
    std::string keys;                           // top-level and per-configuration keys
    std::map<std::string, double> initial, final;  // expected used / computed
  };
  const std::vector<Case> cases = {
      {"slater_scale = 0.8\n", {{"F2(3d,3d)", 0.8}, {"zeta(3d)", 1.0}}, {{"G1(2p,3d)", 0.8}, {"zeta(2p)", 1.0}}},
      {"slater_scale = 0.8\n[final]\nslater_scale = 0.7\n", {{"F4(3d,3d)", 0.8}}, {{"G3(2p,3d)", 0.7}, {"F2(2p,3d)", 0.7}}},
      {"slater_scale = 0.8\n[final]\nslater_scale = {\"G1(2p,3d)\" = 0.6}\n",
       {{"F2(3d,3d)", 0.8}},
       {{"G1(2p,3d)", 0.6}, {"G3(2p,3d)", 0.8}, {"zeta(3d)", 1.0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    const TempDir dir("scale_");
    std::string keys = c.keys;
    const auto finalAt = keys.find("[final]\n");
    const std::string finalKeys = finalAt == std::string::npos ? "" : keys.substr(finalAt + 8);
    if (finalAt != std::string::npos) keys = keys.substr(0, finalAt);
    std::ofstream(dir / "ion.toml") << "element = \"Ni\"\nactive = [\"2p\", \"3d\"]\n" << keys
                                    << "[initial]\nconfiguration = \"[Ar] 3d8\"\n[final]\nconfiguration = "
                                       "\"[Ar] 2p5 3d9\"\n"
                                    << finalKeys << "[final.parameters]\n\"F2(2p,3d)\" = 7.0\n";
    ASSERT_EQ(runIn(dir.path(), "'" + std::string(PROGRAM_DIR) + "/heron' ion.toml out"), 0);
    std::ifstream in(dir / "out/parameters.json");
    const auto report = nlohmann::json::parse(in);
    for (const auto& [side, expected] : {std::pair{"initial", c.initial}, std::pair{"final", c.final}})
      for (const auto& [name, ratio] : expected) {
        const auto& p = report[side][name];
        if (std::string(side) == "final" && name == "F2(2p,3d)") {
          EXPECT_EQ(p["used"].get<double>(), 7.0);  // a given value is used as given
          continue;
        }
        EXPECT_NEAR(p["used"].get<double>() / p["computed"].get<double>(), ratio, 1e-12) << side << " " << name;
      }
  }
}

}  // namespace
