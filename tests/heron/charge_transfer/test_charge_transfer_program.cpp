// heron with [charge_transfer] run as a program, with marlin on its files: the
// limit without hopping, where the absorption is the sum of the single
// configurations' spectra (3d8 -> 2p5 3d9 as for the ionic Ni2+, 3d9 L -> 2p5
// 3d10 L as for an ionic 3d9 ion moved by U_dd - U_pd); files of version 2 with
// charge transfer and version 1 without; frozen orbitals; and a table of bad
// descriptions, each refused with status 1 naming the file and the key before
// anything is written.
#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "io/matrix_market.h"
#include "support/temp_dir.h"

namespace {

std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// heron ion.toml out (and marlin inside out when asked); returns heron's status.
int runHeron(const TempDir& dir, const std::string& toml, std::string& err, bool marlin = false) {
  std::ofstream(dir / "ion.toml") << toml;
  const std::string bin = PROGRAM_DIR;
  std::string cmd = "cd '" + dir.path() + "' && '" + bin + "/heron' ion.toml out > out.txt 2> err.txt";
  if (marlin) cmd += " && cd out && '" + bin + "/marlin' initial.json final.json > marlin.log 2>&1";
  const int status = std::system(cmd.c_str());
  err = readFile(dir / "err.txt");
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

Eigen::MatrixXd denseFile(const std::string& path) {
  const MatrixTriplets m = readMatrixMarket(path, 1.0);
  Eigen::MatrixXd D = Eigen::MatrixXd::Zero(m.shape.rows, m.shape.cols);
  for (std::size_t k = 0; k < m.val.size(); ++k) D(m.row[k], m.col[k]) += m.val[k];
  return D;
}

// The composed Hamiltonian of one side ("initial" or "final"), every weight 1, in eV.
Eigen::MatrixXd composedHamiltonian(const std::string& out, const std::string& side) {
  std::istringstream list(readFile(out + "/ingredients.txt"));
  std::string name, initial, final;
  Eigen::MatrixXd H;
  while (list >> name >> initial >> final) {
    const Eigen::MatrixXd term = denseFile(out + "/" + (side == "initial" ? initial : final)) * 27.2;
    H = H.size() ? Eigen::MatrixXd(H + term) : term;
  }
  return H;
}

// Ligand holes of every determinant of a configuration file (ligand shell n = 1, l = 2).
std::vector<int> ligandHoles(const std::string& file) {
  const auto doc = nlohmann::json::parse(readFile(file));
  std::vector<int> holes;
  for (const auto& subspace : doc["subspaces"])
    for (const auto& det : subspace) {
      int ligand = 0;
      for (const auto& level : det["levels"]) ligand += level[0] == 1;
      holes.push_back(10 - ligand);
    }
  return holes;
}

// The absorption at infinite temperature (every initial state weighted 1,
// the three polarisations summed), as Lorentzians of half width 0.2 eV on
// `grid`, from the initial eigenstates whose ligand holes are `holes` (all when
// `holes` < 0).
Eigen::VectorXd absorption(const std::string& out, const Eigen::VectorXd& grid, int holes) {
  Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> initial(composedHamiltonian(out, "initial"));
  Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> final(composedHamiltonian(out, "final"));
  Eigen::MatrixXd intensity = Eigen::MatrixXd::Zero(final.eigenvalues().size(), initial.eigenvalues().size());
  for (const char* q : {"dipoliPlus.dat", "dipoliZ.dat", "dipoliMinus.dat"}) {
    const Eigen::MatrixXd D = final.eigenvectors().transpose() * denseFile(out + "/" + q) * initial.eigenvectors();
    intensity += D.cwiseProduct(D);
  }
  std::vector<int> of(initial.eigenvalues().size(), 0);
  if (holes >= 0) {
    const std::vector<int> h = ligandHoles(out + "/initial.json");
    for (int k = 0; k < initial.eigenvalues().size(); ++k) {
      Eigen::Index top;
      initial.eigenvectors().col(k).cwiseAbs().maxCoeff(&top);
      of[k] = h[top];
    }
  }
  const double gamma = 0.2;
  Eigen::VectorXd spectrum = Eigen::VectorXd::Zero(grid.size());
  for (int i = 0; i < initial.eigenvalues().size(); ++i) {
    if (holes >= 0 && of[i] != holes) continue;
    for (int f = 0; f < final.eigenvalues().size(); ++f) {
      const double e = final.eigenvalues()[f] - initial.eigenvalues()[i];
      for (int g = 0; g < grid.size(); ++g)
        spectrum[g] += intensity(f, i) * gamma / M_PI / ((grid[g] - e) * (grid[g] - e) + gamma * gamma);
    }
  }
  return spectrum;
}

const char* kCommon = R"toml(element = "Ni"
active = ["2p", "3d"]
[crystal_field]
symmetry = "Oh"
tenDq = 1.1
[field]
exchange = 0.05
)toml";

std::string nickel(const std::string& initial, const std::string& final, const std::string& more) {
  return std::string(kCommon) + "[initial]\nconfiguration = \"" + initial +
         "\"\n[initial.parameters]\n\"zeta(3d)\" = 0.083\n[final]\nconfiguration = \"" + final +
         "\"\n[final.parameters]\n\"zeta(2p)\" = 11.51\n\"edge\" = 853.0\n" + more;
}

// A Ti4+ (3d0) ion in Oh, with `more` (charge transfer) after it.
std::string titanium(const std::string& more) {
  return "element = \"Ti\"\nactive = [\"2p\", \"3d\"]\n[initial]\nconfiguration = \"[Ar] 3d0\"\n"
         "[final]\nconfiguration = \"[Ar] 2p5 3d1\"\n"
         "[crystal_field]\nsymmetry = \"Oh\"\ntenDq = 1.2\n[spectrum]\npoints = 400\nrange = [452.0, 472.0]\n" + more;
}

// The osprey spectrum heron's run script writes (circular.dat), every column.
std::vector<double> ospreySpectrum(const TempDir& dir) {
  const std::string cmd = "cd '" + dir.path() + "' && SKIP_RIXS=1 XMULTIPLET_BIN='" + std::string(PROGRAM_DIR) +
                          "' bash out/run.sh > run.txt 2>&1";
  if (std::system(cmd.c_str()) != 0) return {};
  std::istringstream in(readFile(dir / "out/circular.dat"));
  std::vector<double> values;
  for (double x; in >> x;) values.push_back(x);
  return values;
}

}  // namespace

TEST(ChargeTransferProgram, WithoutHoppingTheSpectrumIsTheSumOfTheConfigurations) {
  const double Udd = 7.3, Upd = 8.5;
  const std::string chargeTransfer = "[charge_transfer]\nligand_holes = 1\ndelta = 3.0\nU_dd = 7.3\nU_pd = 8.5\n";
  TempDir ct("heron_ct_"), d8("heron_d8_"), d9("heron_d9_");
  std::string err;
  ASSERT_EQ(runHeron(ct, nickel("[Ar] 3d8", "[Ar] 2p5 3d9", chargeTransfer), err, true), 0) << err;
  ASSERT_EQ(runHeron(d8, nickel("[Ar] 3d8", "[Ar] 2p5 3d9", ""), err, true), 0) << err;
  ASSERT_EQ(runHeron(d9, nickel("[Ar] 3d9", "[Ar] 2p5 3d10", ""), err, true), 0) << err;

  // Version 2 with the ligand shell; the ionic files stay version 1.
  for (const std::string& side : {"/out/initial.json", "/out/final.json"}) {
    const auto withLigand = nlohmann::json::parse(readFile(ct.path() + side));
    EXPECT_EQ(withLigand["version"], 2);
    EXPECT_EQ(withLigand["radial"][0], nlohmann::json({{"n", 1}, {"l", 2}, {"kind", "ligand"}}));
    const auto ionic = nlohmann::json::parse(readFile(d8.path() + side));
    EXPECT_EQ(ionic["version"], 1);
    for (const auto& r : ionic["radial"]) EXPECT_FALSE(r.contains("kind"));
  }

  Eigen::VectorXd grid(1200);
  for (int g = 0; g < grid.size(); ++g) grid[g] = 835.0 + 0.03 * g;
  // 3d8 -> 2p5 3d9 L0: the ionic spectrum itself (same orbitals, same parameters).
  const Eigen::VectorXd fromD8 = absorption(ct.path() + "/out", grid, 0), ionicD8 = absorption(d8.path() + "/out", grid, -1);
  EXPECT_LT((fromD8 - ionicD8).cwiseAbs().maxCoeff(), 1e-9 * ionicD8.maxCoeff());
  // 3d9 L -> 2p5 3d10 L: the shape of the ionic 3d9 spectrum (other orbitals:
  // another scale), at U_dd - U_pd from it.
  Eigen::VectorXd shifted(grid.size());
  for (int g = 0; g < grid.size(); ++g) shifted[g] = grid[g] - (Udd - Upd);
  const Eigen::VectorXd fromD9 = absorption(ct.path() + "/out", grid, 1), ionicD9 = absorption(d9.path() + "/out", shifted, -1);
  EXPECT_LT((fromD9 / fromD9.sum() - ionicD9 / ionicD9.sum()).cwiseAbs().maxCoeff(), 1e-9 * fromD9.maxCoeff() / fromD9.sum());
  // Together they are the whole spectrum.
  const Eigen::VectorXd all = absorption(ct.path() + "/out", grid, -1);
  EXPECT_LT((all - fromD8 - fromD9).cwiseAbs().maxCoeff(), 1e-9 * all.maxCoeff());

  // The report: every configuration's centre, the ground state pure 3d8.
  const auto report = nlohmann::json::parse(readFile(ct / "out/parameters.json"))["charge_transfer"];
  EXPECT_DOUBLE_EQ(report["configurations"]["initial"][1]["average_eV"].get<double>(), 3.0);
  EXPECT_NEAR(report["configurations"]["final"][1]["average_eV"].get<double>(), 853.0 + 3.0 + Udd - Upd, 1e-12);
  EXPECT_NEAR(report["ground_state"]["weights_percent"]["3d8"].get<double>(), 100.0, 1e-9);
  EXPECT_NEAR(report["ground_state"]["metal_occupation"].get<double>(), 8.0, 1e-11);
}

// orbitals = "frozen": the final configuration carries the initial radial
// functions; a parameter that the final side holds without effect is accepted
// and reported so.
TEST(ChargeTransferProgram, FrozenOrbitalsAndParametersWithoutEffect) {
  TempDir dir("heron_frozen_");
  std::string err;
  const std::string text = "orbitals = \"frozen\"\n" +
                           nickel("[Ar] 3d8", "[Ar] 2p5 3d9", "[charge_transfer]\ndelta = 4.0\nV_eg = 2.0\n");
  std::string withF2 = text;
  withF2.replace(withF2.find("\"zeta(2p)\""), 0, "\"F2(3d,3d)\" = 10.0\n");
  ASSERT_EQ(runHeron(dir, withF2, err), 0) << err;
  const auto initial = nlohmann::json::parse(readFile(dir / "out/initial.json"));
  const auto final = nlohmann::json::parse(readFile(dir / "out/final.json"));
  EXPECT_EQ(initial["radial"], final["radial"]);
  const auto parameters = nlohmann::json::parse(readFile(dir / "out/parameters.json"));
  EXPECT_EQ(parameters["final"]["F2(3d,3d)"]["effect"], false);
  EXPECT_EQ(parameters["final"]["F2(3d,3d)"]["used"], 10.0);
  EXPECT_FALSE(parameters["final"]["F2(2p,3d)"].contains("effect"));
}

// The spin of the metal alone in a triplet ground state of d8 + d9 L + d10 L2
// with its spin along -z (exchange field, no spin-orbit): both holes carry the
// same spin, so the metal shell holds Sz = -1 in d8, -1/2 in d9 L and 0 in
// d10 L2, and its <Sz> is -(w(d8) + w(d9 L) / 2) with the weights of the report.
TEST(ChargeTransferProgram, MetalSpinFollowsTheConfigurationWeights) {
  TempDir dir("heron_metal_spin_");
  std::string err;
  std::string text = nickel("[Ar] 3d8", "[Ar] 2p5 3d9", "[charge_transfer]\nligand_holes = 2\ndelta = 3.0\nV_eg = 2.2\n");
  text.replace(text.find("\"zeta(3d)\" = 0.083"), 18, "\"zeta(3d)\" = 0.0");
  ASSERT_EQ(runHeron(dir, text, err), 0) << err;
  const auto weights =
      nlohmann::json::parse(readFile(dir / "out/parameters.json"))["charge_transfer"]["ground_state"]["weights_percent"];
  double d8 = 0, d9L = 0;
  for (const auto& [label, percent] : weights.items()) {
    if (label == "3d8") d8 = percent.get<double>() / 100;
    if (label.rfind("3d9", 0) == 0) d9L = percent.get<double>() / 100;
  }
  ASSERT_GT(d9L, 0.05) << weights;
  const auto average = nlohmann::json::parse(readFile(dir / "out/ground_state.json"))["average"];
  EXPECT_NEAR(average["S"].get<double>(), 1.0, 1e-6);
  EXPECT_NEAR(average["Sz"].get<double>(), -1.0, 1e-6);
  EXPECT_NEAR(average["Sz_metal"].get<double>(), -(d8 + 0.5 * d9L), 1e-6);
  EXPECT_NE(readFile(dir / "out.txt").find("metal shells alone"), std::string::npos);
}

// A d0 ion (SrTiO3-like Ti4+): the empty 3d subshell gets the Hartree-Fock
// orbital of an added electron. Without hopping, 3d0 -> 2p5 3d1 is the ionic
// spectrum (the empty orbital leaves the occupied ones and the edge as they
// were). With one ligand hole, 3d0 couples to the ten 3d1 L states of one
// orbital g, at delta + e_g - eL_g, through V_g: the ground energy solves
// E = sum_g V_g^2 / (E - e_g) and the 3d0 weight is 1 / (1 + sum_g V_g^2 / (E - e_g)^2).
TEST(ChargeTransferProgram, EmptyMetalShellAgainstIonicAndClosedForm) {
  TempDir ionic("heron_ti4_"), noHopping("heron_ti4_v0_"), hopping("heron_ti4_ct_");
  std::string err;
  ASSERT_EQ(runHeron(ionic, titanium(""), err), 0) << err;
  ASSERT_EQ(runHeron(noHopping, titanium("[charge_transfer]\ndelta = 3.0\nU_pd = 5.0\n"), err), 0) << err;
  const std::vector<double> a = ospreySpectrum(ionic), b = ospreySpectrum(noHopping);
  ASSERT_EQ(a.size(), 4u * 400u);
  ASSERT_EQ(b.size(), a.size());
  const double peak = *std::max_element(a.begin(), a.end());
  for (std::size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(b[i], a[i], 1e-6 * peak) << "value " << i;
  const auto initial = nlohmann::json::parse(readFile(noHopping / "out/initial.json"));
  bool has3d = false;
  for (const auto& r : initial["radial"]) has3d = has3d || (r.value("n", 0) == 3 && r.value("l", 0) == 2);
  EXPECT_TRUE(has3d) << initial["radial"];

  const double delta = 3.0, tenDq = 1.2, ligandTenDq = 0.8, Veg = 2.5, Vt2g = 1.4;
  ASSERT_EQ(runHeron(hopping, titanium("[charge_transfer]\ndelta = 3.0\nV_eg = 2.5\nV_t2g = 1.4\nligand_tenDq = 0.8\n"
                                        "[initial.parameters]\n\"zeta(3d)\" = 0.0\n"), err), 0)
      << err;
  const double eg = delta + 0.6 * (tenDq - ligandTenDq), t2g = delta - 0.4 * (tenDq - ligandTenDq);
  const auto gap = [&](double E) { return E - 4 * Veg * Veg / (E - eg) - 6 * Vt2g * Vt2g / (E - t2g); };
  double lo = -100.0, hi = std::min(eg, t2g) - 1e-12;
  for (int i = 0; i < 200; ++i) (gap(0.5 * (lo + hi)) > 0 ? hi : lo) = 0.5 * (lo + hi);
  const double E = 0.5 * (lo + hi);
  const double d0 = 1.0 / (1.0 + 4 * Veg * Veg / ((E - eg) * (E - eg)) + 6 * Vt2g * Vt2g / ((E - t2g) * (E - t2g)));
  const auto ground = nlohmann::json::parse(readFile(hopping / "out/parameters.json"))["charge_transfer"]["ground_state"];
  EXPECT_NEAR(ground["energy_eV"].get<double>(), E, 1e-9);
  EXPECT_NEAR(ground["weights_percent"]["3d0"].get<double>(), 100 * d0, 1e-7);
  EXPECT_NEAR(ground["metal_occupation"].get<double>(), 1 - d0, 1e-9);
}

TEST(ChargeTransferProgram, RefusesBadDescriptionsBeforeWriting) {
  struct Case {
    std::string text;
    std::string named;
  };
  const std::string ni = nickel("[Ar] 3d8", "[Ar] 2p5 3d9", "[charge_transfer]\ndelta = 4.0\n");
  const std::vector<Case> cases = {
      {ni + "ligand_holes = -1\n", "charge_transfer.ligand_holes: is -1; it must be 1 or more"},
      {ni + "V_b1g = 1.0\n", "charge_transfer.V_b1g: is not a hopping of symmetry \"Oh\", which has V_eg, V_t2g"},
      {ni + "[charge_transfer.final]\nV = 1.0\n", "charge_transfer.final.V: is not a hopping of symmetry \"Oh\""},
      {ni + "U_pd = 8.5\n", ""},  // accepted: the final configuration has a core hole
      {nickel("[Ar] 3d8", "[Ar] 3d8", "[charge_transfer]\nU_pd = 8.5\n"),
       "charge_transfer.U_pd: the final configuration has no core hole"},
      {ni + "ligand_Ds = 0.1\n", "charge_transfer.ligand_Ds: belongs to symmetry \"D4h\""},
      {ni + "colour = 1\n", "charge_transfer.colour: unknown key"},
      {"orbitals = \"thawed\"\n" + ni, "orbitals: must be \"relaxed\" or \"frozen\""},
      {"element = \"Cu\"\nactive = [\"2p\", \"4s\"]\n[initial]\nconfiguration = \"[Ar] 3d10 4s1\"\n"
       "[final]\nconfiguration = \"[Ar] 2p5 3d10 4s2\"\n[charge_transfer]\n",
       "charge_transfer: the ligand shell takes the symmetry of the last active subshell, 4s"},
      {"radial = \"hartree-fock-slater\"\n" + titanium("[charge_transfer]\ndelta = 3.0\n"),
       "charge_transfer: the metal subshell 3d is empty in the initial configuration; its radial function then "
       "comes from radial = \"hartree-fock\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.named);
    TempDir dir("heron_bad_ct_");
    std::string err;
    const int status = runHeron(dir, c.text, err);
    if (c.named.empty()) {
      EXPECT_EQ(status, 0) << err;
      continue;
    }
    EXPECT_EQ(status, 1);
    EXPECT_NE(err.find("ion.toml: " + c.named), std::string::npos) << err;
    EXPECT_FALSE(std::filesystem::exists(dir / "out"));
  }
}
