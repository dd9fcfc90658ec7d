// The marlin program end to end: usage text and exit statuses, the progress
// messages, the worked example routed to the three files with their full shape,
// and every error ending with status 1 and no output file.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "sparse/Sparsa3A.h"
#include "atomic/integrate.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Runs the built program as a child process in a private temporary folder and judges it by exit
// status, captured streams and the files left behind. The helpers build a radial grid, normalised
// radial functions on it and a JSON configuration, which the fixture writes to disk. A test writes
// its inputs first, then calls run, which refreshes the out and err that the next checks read.
// Expected matrix elements are computed from the same grid and functions, independently of the
// program's output.
const std::string kUsage =
    "nomeprogramma fileatomoA fileatomoB====== Il risultato viene scritto sui files dipoliPlus.dat======  " +
    std::string(17, '\t') + "  dipoliZero.dat======" + std::string(38, ' ') + "dipoliMinus.dat======  \n";
// These lines come before the two configurations are compared, as the expected outputs of the
// pairs that do not match show.
const std::string kProgressMessages = " fine lettura atomoA \n fine lettura atomoB \nOra mi sparo la routine forze  \n chiamo dipolo \n";

std::vector<double> logGrid(int n, double r0, double r1) {
  std::vector<double> x;
  // Points are evenly spaced in log r, so neighbours keep a constant ratio: 400 points from 1 to
  // 30 give 30^(1/399), about 1.0086. The cast avoids integer division, and n must be at least 2
  // because n - 1 divides.
  for (int k = 0; k < n; ++k) x.push_back(r0 * std::pow(r1 / r0, double(k) / (n - 1)));
  return x;
}

std::vector<double> slater(int n, double z, const std::vector<double>& x) {
  std::vector<double> p;
  // tgamma(2n + 1) is (2n)!, which makes the integral of p squared over all r equal to 1. The
  // values already hold the factor r, so overlaps need no extra r squared. For n = 1 and z = 5 the
  // factor is 10^1.5 / sqrt(2), about 22.4.
  const double norm = std::pow(2 * z, n + 0.5) / std::sqrt(std::tgamma(2.0 * n + 1));
  for (double r : x) p.push_back(norm * std::pow(r, n) * std::exp(-z * r));
  return p;
}

// A configuration with one 1s state and one excited state (n, l), exponents zs, ze.
json configuration(const std::vector<double>& x, int n, int l, double zs, double ze, const json& subspaces,
                    int electrons = 3) {
  return {{"format", "atomic-configuration"}, {"version", 1}, {"electrons", electrons}, {"grid", x},
          {"radial", {{{"n", 1}, {"l", 0}, {"p", slater(1, zs, x)}}, {{"n", n}, {"l", l}, {"p", slater(n, ze, x)}}}},
          {"subspaces", subspaces}};
}

// A level is listed as n, l, ml and a last value of 1 or -1 that tells apart two electrons in the
// same orbital.
json det(int sign, json levels) { return {{"sign", sign}, {"levels", levels}}; }

class Driver : public ::testing::Test {
protected:
  fs::path dir;
  std::string out, err;
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("marlin_drv_" + std::to_string(::getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  void write(const std::string& name, const json& j) { std::ofstream(dir / name) << j.dump(); }
  int run(const std::string& arguments) {
    // Changing folder first lets the arguments be bare file names, which is how the expected
    // messages quote them. Each run overwrites both capture files, so out and err describe the
    // latest run.
    const std::string cmd = "cd '" + dir.string() + "' && '" PROGRAM_DIR "/marlin' " + arguments + " > stdout.txt 2> stderr.txt";
    const int st = std::system(cmd.c_str());
    auto readFile = [&](const char* f) {
      std::ifstream in(dir / f);
      std::stringstream s;
      s << in.rdbuf();
      return s.str();
    };
    out = readFile("stdout.txt");
    err = readFile("stderr.txt");
    return WEXITSTATUS(st);
  }
  bool noResultFiles() const {
    return !fs::exists(dir / "dipoliPlus.dat") && !fs::exists(dir / "dipoliMinus.dat") && !fs::exists(dir / "dipoliZ.dat");
  }
};

}  // namespace

TEST_F(Driver, UsageTextAndStatus) {
  struct Case { std::string arguments; int state; std::string err; };
  for (const Case& c : {Case{"", 0, ""}, Case{"a.json", 1, "marlin: expected two configuration files, got 1 items\n"},
                        Case{"a.json b.json c.json", 1, "marlin: expected two configuration files, got 3 items\n"}}) {
    EXPECT_EQ(run(c.arguments), c.state) << c.arguments;
    EXPECT_EQ(out, kUsage + "\n");
    EXPECT_EQ(err, c.err);
    EXPECT_EQ(kUsage.size(), 202u);
    EXPECT_TRUE(noResultFiles());
  }
}

TEST_F(Driver, WorkedExampleRoutedToTheThreeFilesWithFullShape) {
  const std::vector<double> x = logGrid(500, 1e-4, 40.0);
  const json da = {{2, 1, 0, 1}, {1, 0, 0, 1}, {1, 0, 0, -1}};
  const json isolated = {{2, 1, 1, 1}, {2, 1, 0, 1}, {2, 1, -1, 1}};  // linked to nothing: empty column
  write("a.json", configuration(x, 2, 1, 5.0, 2.0, {{det(-1, da), det(1, isolated)}}));
  // Rows number the determinants of B straight through its subspaces, so the states with ml 1, -1
  // and 0 are rows 0, 1 and 2. Row 3 has no 1s level to overlap with A and stays empty, yet it
  // still counts in the 4 x 2 shape.
  json sB = {{det(1, {{1, 0, 0, 1}, {1, 0, 0, -1}, {3, 2, 1, 1}}), det(1, {{1, 0, 0, 1}, {1, 0, 0, -1}, {3, 2, -1, 1}})},
             {det(1, {{1, 0, 0, 1}, {1, 0, 0, -1}, {3, 2, 0, 1}}), det(1, {{3, 2, 2, 1}, {3, 2, 0, 1}, {3, 2, 0, -1}})}};
  write("b.json", configuration(x, 3, 2, 5.2, 1.3, sB));
  std::ofstream(dir / "dipoliZero.dat") << "untouched";
  std::ofstream(dir / "dipoliZ.dat") << "old";

  ASSERT_EQ(run("a.json b.json"), 0) << err;
  EXPECT_EQ(out, kProgressMessages + " la routine e' passata\n");
  EXPECT_EQ(err, "");

  // Independent pieces: s = <1s_A|1s_B>, R = <2p_A| r |3d_B>, signs -1 * +1.
  auto integral = [&](const std::vector<double>& a, const std::vector<double>& b, bool r) {
    std::vector<double> f;
    for (std::size_t p = 0; p < x.size(); ++p) f.push_back(a[p] * b[p] * (r ? x[p] : 1.0));
    return integrate(f.data(), x.data(), int(x.size()));
  };
  const double s = integral(slater(1, 5.0, x), slater(1, 5.2, x), false);
  const double R = integral(slater(2, 2.0, x), slater(3, 1.3, x), true);
  struct Case { const char* file; int row; double angular; };
  // ml goes from 0 to 1, -1 or 0, which selects the file and the row. Both 1s electrons contribute
  // an overlap s, about 0.9994 for exponents 5.0 and 5.2, hence s * s. Bringing the 3d level from
  // last place to first is an even permutation, so the sign is just -1 * +1.
  const Case cases[] = {{"dipoliPlus.dat", 0, 1 / std::sqrt(5.0)},
                       {"dipoliMinus.dat", 1, 1 / std::sqrt(5.0)},
                       {"dipoliZ.dat", 2, 2 / std::sqrt(15.0)}};
  for (const Case& c : cases) {
    Sparsa3A D;
    D.inizializza((dir / c.file).string(), 1.0);
    EXPECT_EQ(D.rows(), 4) << c.file;
    EXPECT_EQ(D.cols(), 2) << c.file;
    EXPECT_EQ(D.nnz(), 1) << c.file;
    EXPECT_NEAR(D.element(c.row, 0), -s * s * R * c.angular, 1e-13) << c.file;
  }
  std::ifstream z(dir / "dipoliZero.dat");
  std::string text;
  z >> text;
  EXPECT_EQ(text, "untouched");

  // The same file twice is accepted.
  EXPECT_EQ(run("a.json a.json"), 0);
}

TEST_F(Driver, ErrorsEndWithStatusOneAndNoFile) {
  const json sub = {{det(1, {{2, 1, 0, 1}, {1, 0, 0, 1}, {1, 0, 0, -1}})}};
  const json sub4 = {{det(1, {{2, 1, 0, 1}, {2, 1, 1, 1}, {1, 0, 0, 1}, {1, 0, 0, -1}})}};
  const std::vector<double> x400 = logGrid(400, 1.0, 30.0), x401 = logGrid(401, 1.0, 30.0);
  std::vector<double> xFirst = x400, xLast = x400;
  // The first radius is off by 2e-5 and is refused; the last is off by a relative 5e-6, 30
  // becoming 30.00015, and is accepted. Both grids stay increasing, since the second point is near
  // 1.0086.
  xFirst[0] = 1.00002;
  xLast.back() *= 1 + 5e-6;
  json invalid = configuration(x400, 2, 1, 5, 2, sub);
  invalid["subspaces"][0][0]["levels"][0][2] = 3;
  write("a.json", configuration(x400, 2, 1, 5, 2, sub));
  write("b401.json", configuration(x401, 2, 1, 5, 2, sub));
  write("bprimo.json", configuration(xFirst, 2, 1, 5, 2, sub));
  write("bultimo.json", configuration(xLast, 2, 1, 5, 2, sub));
  write("b4.json", configuration(x400, 2, 1, 5, 2, sub4, 4));
  write("invalido.json", invalid);

  struct Case { std::string b; std::string expectedStdout, expectedStderr; };
  // The expected output shows how far a run got: the absent and the invalid file stop it while
  // reading B, after one line, whereas the other three are read in full and fail when compared
  // with A.
  const Case cases[] = {
      {"assente.json", " fine lettura atomoA \n", "marlin: assente.json: cannot open for reading\n"},
      {"invalido.json", " fine lettura atomoA \n", "marlin: invalido.json: subspaces[0][0].levels[0]: ml 3 outside -l..l\n"},
      {"b401.json", kProgressMessages + " problema atomoA.get_n_grille()!=atomoB.get_n_grille() in calcolaintegrali\n400\n401\n",
       "marlin: \"a.json\" and \"b401.json\" cannot be paired: their radial grids have 400 and 401 points\n"},
      {"bprimo.json", kProgressMessages + " problema 2  in calcolaintegrali\n",
       "marlin: \"a.json\" and \"bprimo.json\" cannot be paired: their radial grids start at different radii\n"},
      {"b4.json", kProgressMessages + " grosso problema in forze!!! atomoA.nel!=atomoB.nel \n",
       "marlin: \"a.json\" and \"b4.json\" cannot be paired: they have 3 and 4 electrons\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run("a.json " + c.b), 1) << c.b;
    EXPECT_EQ(out, c.expectedStdout) << c.b;
    EXPECT_EQ(err, c.expectedStderr) << c.b;
    EXPECT_TRUE(noResultFiles()) << c.b;
  }
  EXPECT_EQ(run("a.json bultimo.json"), 0) << out << err;
}

// The three files are one result: a failure on any of them leaves the set that
// was there before, and no temporary file.
TEST_F(Driver, ResultSetIsReplacedWholeOrNotAtAll) {
  const std::vector<double> x = logGrid(400, 1.0, 30.0);
  const json sub = {{det(1, {{2, 1, 0, 1}, {1, 0, 0, 1}, {1, 0, 0, -1}})}};
  // A 2p -> 3d pair whose final radial functions are absurdly large.
  json huge = configuration(x, 3, 2, 5, 2, {{det(1, {{3, 2, 0, 1}, {1, 0, 0, 1}, {1, 0, 0, -1}})}});
  // Each 1s overlap is still finite, about 4e198, but two of them multiply past the largest
  // double, 1.8e308.
  for (auto& state : huge["radial"])
    for (auto& p : state["p"]) p = 1e200;  // overlaps times the dipole integral overflow to inf
  write("a.json", configuration(x, 2, 1, 5, 2, sub));
  write("enorme.json", huge);
  auto isOld = [&](const char* f) {
    std::ifstream in(dir / f);
    std::string t;
    in >> t;
    return t == "old";
  };
  for (const char* f : {"dipoliPlus.dat", "dipoliMinus.dat"}) std::ofstream(dir / f) << "old";

  // A directory under the third name cannot be replaced by a file, while the first two targets
  // could be. Their content is checked after the second failure, which still catches damage from
  // this one because no step of the test in between rewrites them.
  fs::create_directory(dir / "dipoliZ.dat");
  EXPECT_EQ(run("a.json a.json"), 1);
  EXPECT_NE(err.find("\"dipoliZ.dat\""), std::string::npos) << err;
  fs::remove(dir / "dipoliZ.dat");
  std::ofstream(dir / "dipoliZ.dat") << "old";

  EXPECT_EQ(run("a.json enorme.json"), 1);
  EXPECT_NE(err.find("is not finite"), std::string::npos) << err;

  for (const char* f : {"dipoliPlus.dat", "dipoliMinus.dat", "dipoliZ.dat"}) EXPECT_TRUE(isOld(f)) << f;
  int files = 0;
  // The prefix test also counts leftovers whose names begin with dipoli, so a total of 3 leaves
  // room for the result files alone.
  for (const auto& e : fs::directory_iterator(dir)) files += e.path().filename().string().rfind("dipoli", 0) == 0;
  EXPECT_EQ(files, 3);

  ASSERT_EQ(run("a.json a.json"), 0) << err;
  for (const char* f : {"dipoliPlus.dat", "dipoliMinus.dat", "dipoliZ.dat"}) EXPECT_FALSE(isOld(f)) << f;
}
