// heron run as a program: a small ion description in a fresh directory, the
// files it writes read back with the suite's own readers; and a table of bad
// ion descriptions, each refused with status 1, a message naming the key, and
// no output directory.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "spectral/Linear_Interpolation.h"
#include "io/matrix_market.h"
#include "atomic/asfhfs.h"
#include "atomic/configuration_json.h"

namespace fs = std::filesystem;

namespace {

struct TempDir {
  fs::path path;
  TempDir() {
    path = fs::temp_directory_path() / ("heron_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter()++));
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~TempDir() { fs::remove_all(path); }
  static int& counter() {
    static int c = 0;
    return c;
  }
};

void writeFile(const fs::path& p, const std::string& text) { std::ofstream(p) << text; }

std::string readFile(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs heron; returns the exit status, standard error in `err`.
int runHeron(const fs::path& dir, const std::string& args, std::string& err, std::string* out = nullptr) {
  const std::string cmd = "cd '" + dir.string() + "' && '" + std::string(PROGRAM_DIR) + "/heron' " + args +
                          " > out.txt 2> err.txt";
  const int status = std::system(cmd.c_str());
  err = readFile(dir / "err.txt");
  if (out) *out = readFile(dir / "out.txt");
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

const char* kNickel = R"toml(element = "Ni"
active = ["2p", "3d"]
[initial]
configuration = "[Ar] 3d8"
[initial.parameters]
"F2(3d,3d)" = 9.787
[final]
configuration = "[Ar] 2p5 3d9"
[final.parameters]
"edge" = 853.0
[crystal_field]
symmetry = "Oh"
tenDq = 1.1
[field]
exchange = 0.01
)toml";

double traceOf(const fs::path& file) {
  const MatrixTriplets m = readMatrixMarket(file.string(), 1.0);
  double t = 0;
  for (std::size_t k = 0; k < m.val.size(); ++k)
    if (m.row[k] == m.col[k]) t += m.val[k];
  return t;
}

}  // namespace

TEST(HeronProgram, WritesEveryFileOfAnIonAndTheyReadBack) {
  TempDir dir;
  writeFile(dir.path / "ni.toml", kNickel);
  std::string err;
  ASSERT_EQ(runHeron(dir.path, "ni.toml out", err), 0) << err;
  const fs::path out = dir.path / "out";

  // Configurations: 2p6 3d8 and 2p5 3d9 over the active 2p and 3d, subspaces by ascending 2Jz.
  for (const auto& [name, count] : {std::pair<std::string, int>{"initial", 45}, {"final", 60}}) {
    SCOPED_TRACE(name);
    asfhfs atom;
    readConfiguration(nlohmann::json::parse(readFile(out / (name + ".json"))), name, atom);
    EXPECT_EQ(atom.nel, 14);
    EXPECT_EQ(atom.n_det, count);
    int previous = -1000, covered = 0;
    for (int s = 0; s < atom.nsottospazi; ++s) {
      const SOTTOSPAZIO& sub = atom.sottospazi[s];
      EXPECT_EQ(sub.inizio, covered);
      covered = sub.fine;
      int jz = 0;
      for (int i = sub.inizio; i < sub.fine; ++i) {
        const DETERMINANTE& d = sub.base_canonica[i];
        int djz = 0;
        for (int k = 0; k < d.getnel(); ++k) djz += 2 * d.getlevel(k).mz + d.getlevel(k).sz;
        if (i == sub.inizio) jz = djz;
        EXPECT_EQ(djz, jz);
        EXPECT_EQ(d.getsegno(), 1);
      }
      EXPECT_GT(jz, previous);
      previous = jz;
    }
    EXPECT_EQ(covered, count);
  }

  // Ingredients: the same terms for both configurations, square of the basis size;
  // every multiplet term traceless, the average term 0 and edge (853 eV / 27.2) * identity.
  std::ifstream list(out / "ingredients.txt");
  std::string term, initialFile, finalFile;
  int terms = 0;
  while (list >> term >> initialFile >> finalFile) {
    SCOPED_TRACE(term);
    ++terms;
    EXPECT_EQ(initialFile, "initial/" + term + ".mtx");
    EXPECT_EQ(finalFile, "final/" + term + ".mtx");
    const MatrixShape fi = readShape((out / initialFile).string()), ff = readShape((out / finalFile).string());
    EXPECT_EQ(fi.rows, 45);
    EXPECT_EQ(fi.cols, 45);
    EXPECT_EQ(ff.rows, 60);
    EXPECT_EQ(ff.cols, 60);
    const double expected = term == "average" ? 60 * 853.0 / 27.2 : 0.0;
    EXPECT_NEAR(traceOf(out / finalFile), expected, 1e-9);
    EXPECT_NEAR(traceOf(out / initialFile), 0.0, 1e-9);
  }
  // average, F2 F4 (3d,3d), F2 G1 G3 (2p,3d), zeta 2p and 3d, crystal field, exchange.
  EXPECT_EQ(terms, 10);

  // Parameters: computed next to used, a given value replacing the computed one.
  const auto p = nlohmann::json::parse(readFile(out / "parameters.json"));
  EXPECT_DOUBLE_EQ(p["initial"]["F2(3d,3d)"]["used"].get<double>(), 9.787);
  EXPECT_GT(p["initial"]["F2(3d,3d)"]["computed"].get<double>(), 8.0);
  EXPECT_EQ(p["initial"]["F4(3d,3d)"]["used"], p["initial"]["F4(3d,3d)"]["computed"]);
  EXPECT_DOUBLE_EQ(p["final"]["edge"]["used"].get<double>(), 853.0);
  EXPECT_TRUE(p["final"].contains("G1(2p,3d)"));
  EXPECT_FALSE(p["initial"].contains("zeta(2p)"));
  EXPECT_TRUE(p["final"]["orbital_energies_eV"].contains("2p"));

  Linear_Interpolation<double, double> broadening;
  broadening.read_file((out / "broadening.txt").string(), 2, 1);
  EXPECT_NEAR(broadening(1.0) * 27.2, 0.3, 1e-12);

  const std::string script = readFile(out / "run.sh");
  for (const char* program : {"/marlin\" initial.json final.json", "/osprey\" dipoliPlus.dat", "/pelican\""})
    EXPECT_NE(script.find(program), std::string::npos) << program;
  EXPECT_NE(fs::status(out / "run.sh").permissions() & fs::perms::owner_exec, fs::perms::none);
}

TEST(HeronProgram, RefusesBadIonDescriptions) {
  struct Case {
    std::string from, to;  // replace `from` in the nickel description by `to`
    std::string named;     // what the message must name
  };
  const std::vector<Case> cases = {
      {"element = \"Ni\"", "element = \"Xx\"", "element"},
      {"element = \"Ni\"", "element = \"Ni\"\ncolour = 1", "colour"},
      {"active = [\"2p\", \"3d\"]\n", "", "active"},
      {"\"[Ar] 3d8\"", "\"[Ar] 3d11\"", "initial.configuration"},
      {"\"[Ar] 3d8\"", "\"[Zz] 3d8\"", "initial.configuration"},
      {"\"[Ar] 2p5 3d9\"", "\"[Ar] 3d9\"", "final.configuration"},
      {"\"[Ar] 2p5 3d9\"", "\"[Ar] 3s1 3d10\"", "final.configuration"},
      {"\"[Ar] 2p5 3d9\"", "\"[Ar] 3p5 3d10\"", "final.configuration"},
      {"\"[Ar] 2p5 3d9\"", "\"[Ar] 3s0 3d10\"", "final.configuration"},
      {"\"F2(3d,3d)\" = 9.787", "\"F2(2s,3d)\" = 9.787", "F2(2s,3d)"},
      {"\"F2(3d,3d)\" = 9.787", "\"F2(3d, 3d)\" = 9.787",
       "(did you mean \"F2(3d,3d)\"?); its parameters are F2(3d,3d), F4(3d,3d), zeta(3d)"},
      {"\"edge\" = 853.0", "\"edge\" = \"high\"", "edge"},
      {"symmetry = \"Oh\"", "symmetry = \"Td\"", "crystal_field.symmetry"},
      {"exchange = 0.01", "exchange = ", "line 15"},
      {"tenDq = 1.1", "tenDq = nan", "crystal_field.tenDq: must be a finite number"},
      {"\"F2(3d,3d)\" = 9.787", "\"F2(3d,3d)\" = inf", "\"F2(3d,3d)\": must be a finite number"},
      {"exchange = 0.01", "exchange = 0.01\n[spectrum]\nbroadening = inf", "spectrum.broadening"},
      {"exchange = 0.01", "exchange = 0.01\n[spectrum]\nrixs_points = 4294967298", "rixs_points: is out of range"},
      {"element = \"Ni\"", "element = \"Ni\"\nradial = \"hartree\"", "radial: must be \"hartree-fock\" or"},
      {"element = \"Ni\"", "element = \"Ni\"\nradial = 1", "radial: must be a string"},
      {"element = \"Ni\"", "element = \"Ni\"\nrelativistic = 1", "relativistic: must be true or false"},
      {"exchange = 0.01", "exchange = 0.01\n[spectrum]\ntemprature = 300",
       "spectrum.temprature: unknown key (did you mean \"temperature\"?); the valid keys of [spectrum] are "
       "temperature, broadening, gaussian, shift, points, range, polarisations, rixs_broadening"},
      {"tenDq = 1.1", "tenDQ = 1.1", "crystal_field.tenDQ: unknown key (did you mean \"tenDq\"?)"},
      {"exchange = 0.01", "exchange = 0.01\nB = [1.0, 2.0, 3.0]", "field.B: must lie in the xz plane"},
      {"exchange = 0.01", "zeeman = 0.01\nB = [1.0, 0.0, 3.0]", "field: give the magnetic field once"},
      {"exchange = 0.01", "exchange = 0.01\n[spectrum]\nbroadening = [[850.0, 0.3], [849.0, 0.5]]",
       "spectrum.broadening[1]: the energies must increase"},
      {"exchange = 0.01", "exchange = 0.01\n[spectrum]\nbroadening = [[850.0, 0.0]]",
       "spectrum.broadening[0]: the half width must be > 0"},
      {"exchange = 0.01", "exchange = 0.01\n[spectrum]\npolarisations = [\"circluar\"]",
       "spectrum.polarisations: entries must be \"circular\", \"linear\" or \"isotropic\" (did you mean \"circular\"?)"},
      {"exchange = 0.01", "exchange = 0.01\n[spectrum]\ngaussian = -0.1", "spectrum.gaussian: must be >= 0"},
      {"exchange = 0.01", "exchange = 0.01\n[spectrum]\nrixs_incoming = [858.0, 850.0]", "spectrum.rixs_incoming"},
      {"exchange = 0.01", "exchange = 0.01\n[spectrum]\nrixs_step = 0.1\nrixs_points = 5", "spectrum.rixs_step"},
      {"element = \"Ni\"", "element = \"Ni\"\nslater_scale = -0.8", "slater_scale: must be a factor >= 0"},
      {"configuration = \"[Ar] 3d8\"", "configuration = \"[Ar] 3d8\"\nslater_scale = {\"G1(2p,3d)\" = 0.8}",
       "initial.slater_scale.G1(2p,3d): unknown key; the valid keys of [initial.slater_scale] are F2(3d,3d), F4(3d,3d)"},
      {"element = \"Ni\"", "element = \"Ni\"\nradial = \"hartree-fock-slater\"\nrelativistic = true",
       "relativistic: the mass-velocity and Darwin corrections belong to radial = \"hartree-fock\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to);
    TempDir dir;
    std::string text = kNickel;
    const auto at = text.find(c.from);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, c.from.size(), c.to);
    writeFile(dir.path / "ion.toml", text);
    std::string err;
    EXPECT_EQ(runHeron(dir.path, "ion.toml out", err), 1);
    EXPECT_NE(err.find("ion.toml"), std::string::npos) << err;
    EXPECT_NE(err.find(c.named), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(dir.path / "out"));
  }
}

// Text the TOML library would mishandle never reaches it: bytes that are not
// UTF-8, and characters outside ASCII where TOML allows only ASCII (U+FEF6 where
// a blank may stand sends that library down a path its authors call
// unreachable). Inside comments and strings such characters are fine. A pipe
// given as the ion description is refused by its type, not opened.
TEST(HeronProgram, RefusesTextTheTomlLibraryMishandlesAndSpecialFiles) {
  struct Case {
    std::string text;
    std::string named;
  };
  const std::string badElement = std::string(kNickel).replace(std::string(kNickel).find("\"Ni\""), 4, "\"Xx\"");
  const std::vector<Case> cases = {
      {"\xEF\xBB\xB6", "line 1: a character outside ASCII (byte 1) stands outside a string or comment"},
      {"element = \"Ni\"\n\xEF\xBB\xB6 active = []\n", "line 2: a character outside ASCII (byte 16)"},
      {"element = \"N\xFFi\"\n", "line 1: the file is not UTF-8 text (byte 13)"},
      {"# \xED\xA0\x80 a surrogate\n", "line 1: the file is not UTF-8 text (byte 3)"},
      {"# \xC0\xAF an overlong slash\n", "line 1: the file is not UTF-8 text (byte 3)"},
      {"element = \"Ni\" \xF0\x9F", "line 1: the file is not UTF-8 text (byte 16)"},
      // screened and passed on: the message is then about the element
      {"# caf\xC3\xA9 \xEF\xBB\xB6\n" + badElement, "element"},
      {"\xEF\xBB\xBF" + badElement, "element"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.named);
    TempDir dir;
    writeFile(dir.path / "ion.toml", c.text);
    std::string err;
    EXPECT_EQ(runHeron(dir.path, "ion.toml out", err), 1);
    EXPECT_EQ(err.rfind("heron: ion.toml: ", 0), 0u) << err;
    EXPECT_NE(err.find(c.named), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(dir.path / "out"));
  }
  TempDir dir;
  ASSERT_EQ(mkfifo((dir.path / "ion.toml").c_str(), 0600), 0);
  std::string err;
  EXPECT_EQ(runHeron(dir.path, "ion.toml out", err), 1);
  EXPECT_NE(err.find("ion.toml: cannot open for reading, it is a pipe"), std::string::npos) << err;
  EXPECT_FALSE(fs::exists(dir.path / "out"));
}

// An output folder that cannot hold the result is refused before anything is
// written, naming the path in the way.
TEST(HeronProgram, OutputPathInTheWayIsFoundBeforeWriting) {
  struct Case {
    std::string blocker;  // the path in the way
    bool folder;          // a folder there, else a small file
    std::string named;    // what the message must name
  };
  for (const Case& c : {Case{"out/run.sh", true, "out/run.sh"}, Case{"out/parameters.json", true, "parameters.json"},
                        Case{"out/initial", false, "out/initial: exists and is not a folder"}}) {
    SCOPED_TRACE(c.blocker);
    TempDir dir;
    writeFile(dir.path / "ion.toml", kNickel);
    fs::create_directories(dir.path / "out");
    if (c.folder) fs::create_directories(dir.path / c.blocker);
    else writeFile(dir.path / c.blocker, "x");
    std::string err;
    EXPECT_EQ(runHeron(dir.path, "ion.toml out", err), 1);
    EXPECT_NE(err.find(c.named), std::string::npos) << err;
    int written = 0;
    for (const auto& e : fs::recursive_directory_iterator(dir.path / "out")) written += e.is_regular_file();
    EXPECT_EQ(written, c.folder ? 0 : 1);  // only the blocking file itself
  }
  // A new folder is made with its missing parents; a file in the way of a parent is named.
  TempDir dir;
  writeFile(dir.path / "ion.toml", kNickel);
  writeFile(dir.path / "afile", "x");
  std::string err;
  EXPECT_EQ(runHeron(dir.path, "ion.toml afile/sub", err), 1);
  EXPECT_NE(err.find("afile/sub: the folder cannot be created"), std::string::npos) << err;
  EXPECT_EQ(runHeron(dir.path, "ion.toml deep/a/b", err), 0) << err;
  EXPECT_TRUE(fs::exists(dir.path / "deep/a/b/run.sh"));
}

// A spin-orbit splitting far larger than the rest (a 2p zeta of 5000 eV): the
// short chain's tridiagonal matrix then holds near-copies of its extreme levels,
// and the transition-energy range must still come out with its ends in order.
TEST(HeronProgram, TransitionRangeIsOrderedForAVeryLargeSplitting) {
  TempDir dir;
  writeFile(dir.path / "ion.toml", "element = \"Ni\"\nactive = [\"2p\", \"3d\"]\n[initial]\n"
                                   "configuration = \"[Ar] 3d8\"\n[final]\nconfiguration = \"[Ar] 2p5 3d9\"\n"
                                   "parameters = { \"zeta(2p)\" = 5000 }\n");
  std::string err, out;
  ASSERT_EQ(runHeron(dir.path, "ion.toml out", err, &out), 0) << err;
  const auto at = out.find("transition energies ");
  ASSERT_NE(at, std::string::npos) << out;
  double first = 0, last = 0;
  ASSERT_EQ(std::sscanf(out.c_str() + at, "transition energies %lf .. %lf", &first, &last), 2);
  // The 2p3/2 - 2p1/2 splitting alone is 1.5 zeta = 7500 eV.
  EXPECT_LT(first, last);
  EXPECT_GT(last - first, 7500.0);
}

// The radial method: Hartree-Fock by default (with the relativistic
// corrections for nickel), Hartree-Fock-Slater on request; parameters.json and
// the printed table say which ran, and the computed values follow the method.
TEST(HeronProgram, RadialMethodIsChosenAndReported) {
  struct Case {
    std::string header;  // put in front of the nickel description
    std::string method, words;
    bool relativistic;
  };
  const Case cases[] = {
      {"", "hartree-fock", "radial orbitals: Hartree-Fock (configuration average), with mass-velocity and Darwin corrections; zeta by Blume-Watson", true},
      {"relativistic = false\n", "hartree-fock", "Hartree-Fock (configuration average), without mass-velocity", false},
      {"radial = \"hartree-fock-slater\"\n", "hartree-fock-slater", "radial orbitals: Hartree-Fock-Slater (local exchange", false},
  };
  std::map<std::string, double> zeta, f4;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    TempDir dir;
    writeFile(dir.path / "ni.toml", c.header + kNickel);
    std::string err, out;
    ASSERT_EQ(runHeron(dir.path, "ni.toml out", err, &out), 0) << err;
    EXPECT_NE(out.find(c.words), std::string::npos) << out;
    const auto p = nlohmann::json::parse(readFile(dir.path / "out/parameters.json"));
    EXPECT_EQ(p["radial"]["method"], c.method);
    EXPECT_EQ(p["radial"]["relativistic"], c.relativistic);
    EXPECT_EQ(p["radial"]["spin_orbit"], c.method == "hartree-fock" ? "blume-watson" : "central-field");
    zeta[c.header] = p["initial"]["zeta(3d)"]["computed"].get<double>();
    f4[c.header] = p["initial"]["F4(3d,3d)"]["computed"].get<double>();
  }
  // Hartree-Fock: Cowan's 0.083 and 7.598 eV for Ni2+ 3d8; the relativistic
  // corrections move F4 by half a percent; Hartree-Fock-Slater's central-field
  // zeta is the 10 % too large one.
  EXPECT_NEAR(zeta[""] / 0.083, 1.0, 0.01);
  EXPECT_NEAR(f4[""] / 7.598, 1.0, 0.002);
  EXPECT_NEAR(f4["relativistic = false\n"] / f4[""], 1.005, 0.002);
  EXPECT_GT(zeta["radial = \"hartree-fock-slater\"\n"] / 0.083, 1.1);
}

TEST(HeronProgram, UsageOnRequestAndOnAWrongItemCount) {
  TempDir dir;
  std::string err, out;
  EXPECT_EQ(runHeron(dir.path, "--help", err, &out), 0);
  EXPECT_EQ(out.rfind("usage: heron ION.toml [OUTDIR]\n\nBuilds an ion", 0), 0u) << out;
  EXPECT_NE(out.find("[spectrum] temperature, broadening, gaussian, shift"), std::string::npos) << out;
  EXPECT_EQ(err, "");
  std::string shortOption;
  EXPECT_EQ(runHeron(dir.path, "-h", err, &shortOption), 0);
  EXPECT_EQ(shortOption, out);
  EXPECT_EQ(err, "");
  EXPECT_EQ(runHeron(dir.path, "", err, &out), 1);
  EXPECT_EQ(err, "heron: expected an ion description and at most an output folder, got 0 items\n"
                 "usage: heron ION.toml [OUTDIR]\n");
  EXPECT_EQ(out, "");
  EXPECT_EQ(runHeron(dir.path, "a.toml b c", err, &out), 1);
  EXPECT_EQ(err, "heron: expected an ion description and at most an output folder, got 3 items\n"
                 "usage: heron ION.toml [OUTDIR]\n");
  // An option heron does not have is refused, not taken for a folder to create.
  writeFile(dir.path / "ion.toml", kNickel);
  EXPECT_EQ(runHeron(dir.path, "ion.toml --verbose", err, &out), 1);
  EXPECT_EQ(err, "heron: unknown option '--verbose'\nusage: heron ION.toml [OUTDIR]\n");
  EXPECT_FALSE(fs::exists(dir.path / "--verbose"));
  EXPECT_EQ(runHeron(dir.path, "-v ion.toml", err, &out), 1);
  EXPECT_EQ(err, "heron: unknown option '-v'\nusage: heron ION.toml [OUTDIR]\n");
}

// A run that fails while writing (here run.sh leads to a full device) leaves
// the earlier result as it was: every file or none.
TEST(HeronProgram, FailedRunLeavesTheEarlierResult) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  TempDir dir;
  writeFile(dir.path / "ion.toml", kNickel);
  std::string err;
  ASSERT_EQ(runHeron(dir.path, "ion.toml out", err), 0) << err;
  const std::vector<std::string> files = {"parameters.json", "initial.json", "initial/F2_3d_3d.mtx", "ingredients.txt"};
  std::vector<std::string> before;
  for (const std::string& f : files) before.push_back(readFile(dir.path / "out" / f));

  std::string changed = kNickel;
  changed.replace(changed.find("9.787"), 5, "5.000");
  writeFile(dir.path / "ion.toml", changed);
  fs::remove(dir.path / "out/run.sh");
  fs::create_symlink("/dev/full", dir.path / "out/run.sh");
  EXPECT_EQ(runHeron(dir.path, "ion.toml out", err), 1);
  EXPECT_NE(err.find("out/run.sh"), std::string::npos) << err;
  for (std::size_t k = 0; k < files.size(); ++k) EXPECT_EQ(readFile(dir.path / "out" / files[k]), before[k]) << files[k];
  int entries = 0;
  for ([[maybe_unused]] const auto& e : fs::recursive_directory_iterator(dir.path / "out")) ++entries;
  fs::remove(dir.path / "out/run.sh");
  ASSERT_EQ(runHeron(dir.path, "ion.toml out", err), 0) << err;
  int after = 0;
  for ([[maybe_unused]] const auto& e : fs::recursive_directory_iterator(dir.path / "out")) ++after;
  EXPECT_EQ(entries, after) << "no temporary file left behind";
  EXPECT_NE(readFile(dir.path / "out/parameters.json"), before[0]);
  EXPECT_NE(fs::status(dir.path / "out/run.sh").permissions() & fs::perms::owner_exec, fs::perms::none);
}
