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

const std::string USAGE =
    "nomeprogramma fileatomoA fileatomoB====== Il risultato viene scritto sui files dipoliPlus.dat======  " +
    std::string(17, '\t') + "  dipoliZero.dat======" + std::string(38, ' ') + "dipoliMinus.dat======  \n";
const std::string AVVIO = " fine lettura atomoA \n fine lettura atomoB \nOra mi sparo la routine forze  \n chiamo dipolo \n";

std::vector<double> griglia(int n, double r0, double r1) {
  std::vector<double> x;
  for (int k = 0; k < n; ++k) x.push_back(r0 * std::pow(r1 / r0, double(k) / (n - 1)));
  return x;
}

std::vector<double> slater(int n, double z, const std::vector<double>& x) {
  std::vector<double> p;
  const double norma = std::pow(2 * z, n + 0.5) / std::sqrt(std::tgamma(2.0 * n + 1));
  for (double r : x) p.push_back(norma * std::pow(r, n) * std::exp(-z * r));
  return p;
}

// A configuration with one 1s state and one excited state (n, l), exponents zs, ze.
json configurazione(const std::vector<double>& x, int n, int l, double zs, double ze, const json& subspaces,
                    int elettroni = 3) {
  return {{"format", "atomic-configuration"}, {"version", 1}, {"electrons", elettroni}, {"grid", x},
          {"radial", {{{"n", 1}, {"l", 0}, {"p", slater(1, zs, x)}}, {{"n", n}, {"l", l}, {"p", slater(n, ze, x)}}}},
          {"subspaces", subspaces}};
}

json det(int segno, json livelli) { return {{"sign", segno}, {"levels", livelli}}; }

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
  void scrivi(const std::string& nome, const json& j) { std::ofstream(dir / nome) << j.dump(); }
  int esegui(const std::string& argomenti) {
    const std::string cmd = "cd '" + dir.string() + "' && '" PROGRAM_DIR "/marlin' " + argomenti + " > stdout.txt 2> stderr.txt";
    const int st = std::system(cmd.c_str());
    auto leggi = [&](const char* f) {
      std::ifstream in(dir / f);
      std::stringstream s;
      s << in.rdbuf();
      return s.str();
    };
    out = leggi("stdout.txt");
    err = leggi("stderr.txt");
    return WEXITSTATUS(st);
  }
  bool nessunRisultato() const {
    return !fs::exists(dir / "dipoliPlus.dat") && !fs::exists(dir / "dipoliMinus.dat") && !fs::exists(dir / "dipoliZ.dat");
  }
};

}  // namespace

TEST_F(Driver, UsageTextAndStatus) {
  struct Caso { std::string argomenti; int stato; };
  for (const Caso& c : {Caso{"", 0}, Caso{"a.json", 1}, Caso{"a.json b.json c.json", 1}}) {
    EXPECT_EQ(esegui(c.argomenti), c.stato) << c.argomenti;
    EXPECT_EQ(out, USAGE + "\n");
    EXPECT_EQ(USAGE.size(), 202u);
    EXPECT_TRUE(nessunRisultato());
  }
}

TEST_F(Driver, WorkedExampleRoutedToTheThreeFilesWithFullShape) {
  const std::vector<double> x = griglia(500, 1e-4, 40.0);
  const json da = {{2, 1, 0, 1}, {1, 0, 0, 1}, {1, 0, 0, -1}};
  const json isolato = {{2, 1, 1, 1}, {2, 1, 0, 1}, {2, 1, -1, 1}};  // linked to nothing: empty column
  scrivi("a.json", configurazione(x, 2, 1, 5.0, 2.0, {{det(-1, da), det(1, isolato)}}));
  json sB = {{det(1, {{1, 0, 0, 1}, {1, 0, 0, -1}, {3, 2, 1, 1}}), det(1, {{1, 0, 0, 1}, {1, 0, 0, -1}, {3, 2, -1, 1}})},
             {det(1, {{1, 0, 0, 1}, {1, 0, 0, -1}, {3, 2, 0, 1}}), det(1, {{3, 2, 2, 1}, {3, 2, 0, 1}, {3, 2, 0, -1}})}};
  scrivi("b.json", configurazione(x, 3, 2, 5.2, 1.3, sB));
  std::ofstream(dir / "dipoliZero.dat") << "untouched";
  std::ofstream(dir / "dipoliZ.dat") << "old";

  ASSERT_EQ(esegui("a.json b.json"), 0) << err;
  EXPECT_EQ(out, AVVIO + " la routine e' passata\n");
  EXPECT_EQ(err, "");

  // Independent pieces: s = <1s_A|1s_B>, R = <2p_A| r |3d_B>, signs -1 * +1.
  auto integrale = [&](const std::vector<double>& a, const std::vector<double>& b, bool r) {
    std::vector<double> f;
    for (std::size_t p = 0; p < x.size(); ++p) f.push_back(a[p] * b[p] * (r ? x[p] : 1.0));
    return integrate(f.data(), x.data(), int(x.size()));
  };
  const double s = integrale(slater(1, 5.0, x), slater(1, 5.2, x), false);
  const double R = integrale(slater(2, 2.0, x), slater(3, 1.3, x), true);
  struct Caso { const char* file; int riga; double angolare; };
  const Caso casi[] = {{"dipoliPlus.dat", 0, 1 / std::sqrt(5.0)},
                       {"dipoliMinus.dat", 1, 1 / std::sqrt(5.0)},
                       {"dipoliZ.dat", 2, 2 / std::sqrt(15.0)}};
  for (const Caso& c : casi) {
    Sparsa3A D;
    D.inizializza((dir / c.file).string(), 1.0);
    EXPECT_EQ(D.rows(), 4) << c.file;
    EXPECT_EQ(D.cols(), 2) << c.file;
    EXPECT_EQ(D.nnz(), 1) << c.file;
    EXPECT_NEAR(D.elemento(c.riga, 0), -s * s * R * c.angolare, 1e-13) << c.file;
  }
  std::ifstream z(dir / "dipoliZero.dat");
  std::string testo;
  z >> testo;
  EXPECT_EQ(testo, "untouched");

  // The same file twice is accepted.
  EXPECT_EQ(esegui("a.json a.json"), 0);
}

TEST_F(Driver, ErrorsEndWithStatusOneAndNoFile) {
  const json sub = {{det(1, {{2, 1, 0, 1}, {1, 0, 0, 1}, {1, 0, 0, -1}})}};
  const json sub4 = {{det(1, {{2, 1, 0, 1}, {2, 1, 1, 1}, {1, 0, 0, 1}, {1, 0, 0, -1}})}};
  const std::vector<double> x400 = griglia(400, 1.0, 30.0), x401 = griglia(401, 1.0, 30.0);
  std::vector<double> xPrimo = x400, xUltimo = x400;
  xPrimo[0] = 1.00002;
  xUltimo.back() *= 1 + 5e-6;
  json invalido = configurazione(x400, 2, 1, 5, 2, sub);
  invalido["subspaces"][0][0]["levels"][0][2] = 3;
  scrivi("a.json", configurazione(x400, 2, 1, 5, 2, sub));
  scrivi("b401.json", configurazione(x401, 2, 1, 5, 2, sub));
  scrivi("bprimo.json", configurazione(xPrimo, 2, 1, 5, 2, sub));
  scrivi("bultimo.json", configurazione(xUltimo, 2, 1, 5, 2, sub));
  scrivi("b4.json", configurazione(x400, 2, 1, 5, 2, sub4, 4));
  scrivi("invalido.json", invalido);

  struct Caso { std::string b; std::string stdout_, stderr_; };
  const Caso casi[] = {
      {"assente.json", " fine lettura atomoA \n", "assente.json: cannot open for reading\n"},
      {"invalido.json", " fine lettura atomoA \n", "invalido.json: subspaces[0][0].levels[0]: ml 3 outside -l..l\n"},
      {"b401.json", AVVIO + " problema atomoA.get_n_grille()!=atomoB.get_n_grille() in calcolaintegrali\n400\n401\n",
       "marlin: \"a.json\" and \"b401.json\" cannot be paired: their radial grids have 400 and 401 points\n"},
      {"bprimo.json", AVVIO + " problema 2  in calcolaintegrali\n",
       "marlin: \"a.json\" and \"bprimo.json\" cannot be paired: their radial grids start at different radii\n"},
      {"b4.json", AVVIO + " grosso problema in forze!!! atomoA.nel!=atomoB.nel \n",
       "marlin: \"a.json\" and \"b4.json\" cannot be paired: they have 3 and 4 electrons\n"},
  };
  for (const Caso& c : casi) {
    EXPECT_EQ(esegui("a.json " + c.b), 1) << c.b;
    EXPECT_EQ(out, c.stdout_) << c.b;
    EXPECT_EQ(err, c.stderr_) << c.b;
    EXPECT_TRUE(nessunRisultato()) << c.b;
  }
  EXPECT_EQ(esegui("a.json bultimo.json"), 0) << out << err;
}

// The three files are one result: a failure on any of them leaves the set that
// was there before, and no temporary file.
TEST_F(Driver, ResultSetIsReplacedWholeOrNotAtAll) {
  const std::vector<double> x = griglia(400, 1.0, 30.0);
  const json sub = {{det(1, {{2, 1, 0, 1}, {1, 0, 0, 1}, {1, 0, 0, -1}})}};
  // A 2p -> 3d pair whose final radial functions are absurdly large.
  json enorme = configurazione(x, 3, 2, 5, 2, {{det(1, {{3, 2, 0, 1}, {1, 0, 0, 1}, {1, 0, 0, -1}})}});
  for (auto& stato : enorme["radial"])
    for (auto& p : stato["p"]) p = 1e200;  // overlaps times the dipole integral overflow to inf
  scrivi("a.json", configurazione(x, 2, 1, 5, 2, sub));
  scrivi("enorme.json", enorme);
  auto vecchio = [&](const char* f) {
    std::ifstream in(dir / f);
    std::string t;
    in >> t;
    return t == "old";
  };
  for (const char* f : {"dipoliPlus.dat", "dipoliMinus.dat"}) std::ofstream(dir / f) << "old";

  fs::create_directory(dir / "dipoliZ.dat");
  EXPECT_EQ(esegui("a.json a.json"), 1);
  EXPECT_NE(err.find("\"dipoliZ.dat\""), std::string::npos) << err;
  fs::remove(dir / "dipoliZ.dat");
  std::ofstream(dir / "dipoliZ.dat") << "old";

  EXPECT_EQ(esegui("a.json enorme.json"), 1);
  EXPECT_NE(err.find("is not finite"), std::string::npos) << err;

  for (const char* f : {"dipoliPlus.dat", "dipoliMinus.dat", "dipoliZ.dat"}) EXPECT_TRUE(vecchio(f)) << f;
  int files = 0;
  for (const auto& e : fs::directory_iterator(dir)) files += e.path().filename().string().rfind("dipoli", 0) == 0;
  EXPECT_EQ(files, 3);

  ASSERT_EQ(esegui("a.json a.json"), 0) << err;
  for (const char* f : {"dipoliPlus.dat", "dipoliMinus.dat", "dipoliZ.dat"}) EXPECT_FALSE(vecchio(f)) << f;
}
