// osprey on input files that do not fit: every case ends with status 1, a message
// on the error stream naming the file, and no result file (an old one is kept).
#include <sys/stat.h>

#include <functional>

#include "support/osprey_run.h"

namespace fs = std::filesystem;

namespace {

// A consistent set of small inputs: ground size 4, excited size 6.
void writeInputSet(const test_support::RunFolder& dir) {
  std::mt19937 g(3);
  test_support::writeMatrix(dir / "hb", test_support::randomSymmetric(4, 0.5, 1.0, g));
  test_support::writeMatrix(dir / "hx", test_support::randomSymmetric(6, 0.5, 1.0, g));
  for (const char* d : {"dp", "dz", "dm"}) test_support::writeMatrix(dir / d, test_support::randomRectangular(6, 4, 0.5, g));
  test_support::writeWidthTable(dir / "tab", {{0.0, 0.1}});
}

std::vector<std::string> runItems(const std::string& resultFile = "") {
  std::vector<std::string> r = {"dp", "dz", "dm", "1", "hb", "1", "hx", "0.5", "0.01", "-1", "3", "20", "tab"};
  if (!resultFile.empty())
    for (const std::string& x : {std::string("a"), std::string("b"), resultFile}) r.push_back(x);
  return r;
}

}  // namespace

TEST(OspreyErrors, MismatchedOrMissingFilesAreNamedAndLeaveNoResult) {
  struct Case {
    std::string name;
    std::function<void(const test_support::RunFolder&)> damage;
    std::vector<std::string> inMessage;
  };
  std::mt19937 g(9);
  const std::vector<Case> cases = {
      {"dipole with ground rows", [&g](const test_support::RunFolder& d) { test_support::writeMatrix(d / "dz", test_support::randomRectangular(4, 4, 0.5, g)); },
       {"dipole file \"dz\" is 4 x 4, but must be 6 x 4 (excited rows, ground columns)"}},
      {"dipole transposed", [&g](const test_support::RunFolder& d) { test_support::writeMatrix(d / "dm", test_support::randomRectangular(4, 6, 0.5, g)); },
       {"dipole file \"dm\" is 4 x 6, but must be 6 x 4 (excited rows, ground columns)"}},
      {"excited ingredient not square", [&g](const test_support::RunFolder& d) { test_support::writeMatrix(d / "hx", test_support::randomRectangular(6, 5, 0.5, g)); },
       {"ingredient file \"hx\" is 6 x 5, but must be square"}},
      {"missing dipole file", [](const test_support::RunFolder& d) { std::filesystem::remove(d / "dp"); }, {"dp"}},
      {"malformed ground ingredient", [](const test_support::RunFolder& d) { std::ofstream(d / "hb") << "%%MatrixMarket matrix coordinate real general\n4 4 1\n1 9 2.0\n"; },
       {"hb"}},
      {"ground ingredient holding one triangle in general form",
       [&g](const test_support::RunFolder& d) {
         const Eigen::MatrixXd h = test_support::randomSymmetric(4, 1.0, 1.0, g);
         test_support::writeMatrix(d / "hb", Eigen::MatrixXd(h.triangularView<Eigen::Lower>()));
       },
       {"ground Hamiltonian (files hb) is not symmetric"}},
      {"broadening table out of order", [](const test_support::RunFolder& d) { test_support::writeWidthTable(d / "tab", {{1.0, 0.1}, {0.0, 0.1}}); },
       {"tab"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test_support::RunFolder dir;
    writeInputSet(dir);
    std::ofstream(dir / "risultato") << "old\n";
    c.damage(dir);
    const test_support::RunResult e = test_support::runOsprey(dir, runItems());
    EXPECT_EQ(e.status, 1);
    for (const std::string& piece : c.inMessage) EXPECT_NE(e.err.find(piece), std::string::npos) << e.err;
    EXPECT_EQ(e.out.find("eval.rows="), std::string::npos) << "no ground solve after a bad input";
    EXPECT_EQ(test_support::readFile(dir / "risultato"), "old\n");
  }
}

TEST(OspreyErrors, DifferentIngredientSizesOfOneHamiltonianAreRefused) {
  test_support::RunFolder dir;
  writeInputSet(dir);
  std::mt19937 g(4);
  test_support::writeMatrix(dir / "hb2", test_support::randomSymmetric(5, 0.5, 1.0, g));
  test_support::writeMatrix(dir / "hx2", test_support::randomSymmetric(6, 0.5, 1.0, g));
  const test_support::RunResult e = test_support::runOsprey(dir, {"dp", "dz", "dm", "2", "hb", "1", "hb2", "1", "hx", "hx2", "0.5",
                                             "0.01", "-1", "3", "20", "tab"});
  EXPECT_EQ(e.status, 1);
  EXPECT_EQ(e.err, "osprey: ingredient file \"hb2\" is 5 x 5, but must be 4 x 4 like \"hb\"\n");
  EXPECT_FALSE(test_support::fileExists(dir / "risultato"));
}

TEST(OspreyErrors, UnopenableResultFileStopsBeforeWorkAndGoodRunEndsWithZero) {
  test_support::RunFolder dir;
  writeInputSet(dir);
  fs::create_directory(dir / "cartella");
  for (const std::string& bad : {"nodir/out", "cartella"}) {
    const test_support::RunResult e = test_support::runOsprey(dir, runItems(bad));
    EXPECT_EQ(e.status, 1);
    EXPECT_EQ(e.out, "Hello, World!\nproblema di apertura file \n");
    EXPECT_EQ(e.err, "osprey: cannot create result file \"" + bad + "\"\n");
  }
  EXPECT_TRUE(fs::is_directory(dir / "cartella"));

  const test_support::RunResult good = test_support::runOsprey(dir, runItems("out"));
  EXPECT_EQ(good.status, 0) << good.err;
  EXPECT_EQ(test_support::readResult(dir / "out").size(), 20u);
  EXPECT_FALSE(test_support::fileExists(dir / "risultato"));

  // A result named through a link lands in the linked file; the link stays.
  fs::create_symlink(dir / "cartella/vero", dir / "collegamento");
  EXPECT_EQ(test_support::runOsprey(dir, runItems("collegamento")).status, 0);
  EXPECT_TRUE(fs::is_symlink(dir / "collegamento"));
  EXPECT_EQ(test_support::readResult(dir / "cartella/vero").size(), 20u);
}

// An excited Hamiltonian that overflows (a weight of 1e308 on a matrix with
// entries above 1) gives intensities that are not numbers: the run fails naming
// the result file, and an old result stays as it was.
TEST(OspreyErrors, SpectrumThatIsNotFiniteIsNotWritten) {
  test_support::RunFolder dir;
  writeInputSet(dir);
  // Dipole entries of 1e200: |D v|^2 passes the largest double.
  test_support::writeMatrix(dir / "dp", 1e200 * Eigen::MatrixXd::Ones(6, 4));
  std::ofstream(dir / "risultato") << "old\n";
  const test_support::RunResult e = test_support::runOsprey(dir, runItems());
  EXPECT_EQ(e.status, 1);
  EXPECT_NE(e.err.find("result file \"risultato\": the intensity at"), std::string::npos) << e.err;
  EXPECT_NE(e.err.find("is not finite"), std::string::npos) << e.err;
  EXPECT_EQ(test_support::readFile(dir / "risultato"), "old\n");
}

// An excited Hamiltonian weighted beyond the largest double (4 x 1e308) is
// refused before any chain is run, naming its files.
TEST(OspreyErrors, HamiltonianBeyondTheLargestDoubleIsRefused) {
  test_support::RunFolder dir;
  writeInputSet(dir);
  test_support::writeMatrix(dir / "zero", Eigen::MatrixXd::Zero(4, 4));
  test_support::writeMatrix(dir / "grande", 4.0 * Eigen::MatrixXd::Identity(6, 6));
  std::ofstream(dir / "risultato") << "old\n";
  const test_support::RunResult e = test_support::runOsprey(dir, {"dp", "dz", "dm", "2", "hb", "1", "zero", "1e308", "hx", "grande", "0.5",
                                             "0.01", "-1", "3", "20", "tab"});
  EXPECT_EQ(e.status, 1);
  EXPECT_NE(e.err.find("the excited Hamiltonian (files hx, grande) is too large"), std::string::npos) << e.err;
  EXPECT_EQ(test_support::readFile(dir / "risultato"), "old\n");
}

// A grid too large for the memory the run may use ends with a plain message
// before anything is allocated; the limit set on the process is the one that
// counts (4 096 000 000 bytes here). Memory running out later in a run is said
// plainly by the program runner (tests/common/driver).
TEST(OspreyErrors, OutOfMemoryIsSaidPlainly) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer reserves more address space than the limit set here";
#endif
  test_support::RunFolder dir;
  writeInputSet(dir);
  std::vector<std::string> items = runItems();
  items[11] = "2147483647";  // np: 51 GB of intensities
  const test_support::RunResult e = test_support::runOsprey(dir, items, "ulimit -v 4000000 &&");
  EXPECT_EQ(e.status, 1);
  EXPECT_EQ(e.err,
            "osprey: item 12 (np) = 2147483647 grid points would need about 206 GB of memory, more than the 4.1 GB "
            "this process may use\n");
  EXPECT_FALSE(test_support::fileExists(dir / "risultato"));
}

// The empty problem: no ingredients at all, or ingredients and dipoles of size
// 0 x 0, is refused with the reason, not run to an all-zero spectrum.
TEST(OspreyErrors, EmptyProblemIsRefused) {
  {
    test_support::RunFolder dir;
    for (const char* d : {"dp", "dz", "dm"}) std::ofstream(dir / d) << "%%MatrixMarket matrix coordinate real general\n0 0 0\n";
    test_support::writeWidthTable(dir / "tab", {{0.0, 0.1}});
    const test_support::RunResult e =
        test_support::runOsprey(dir, {"dp", "dz", "dm", "0", "0.5", "0.01", "-1", "3", "20", "tab"});
    EXPECT_EQ(e.status, 1);
    EXPECT_EQ(e.err, "osprey: no ingredient files: the Hamiltonian would be empty (0 x 0)\n");
    EXPECT_FALSE(test_support::fileExists(dir / "risultato"));
  }
  {
    test_support::RunFolder dir;
    for (const char* f : {"hb", "hx", "dp", "dz", "dm"})
      std::ofstream(dir / f) << "%%MatrixMarket matrix coordinate real general\n0 0 0\n";
    test_support::writeWidthTable(dir / "tab", {{0.0, 0.1}});
    std::ofstream(dir / "risultato") << "old\n";
    const test_support::RunResult e = test_support::runOsprey(dir, runItems());
    EXPECT_EQ(e.status, 1);
    EXPECT_EQ(e.err, "osprey: ingredient file \"hb\" is 0 x 0, but must be at least 1 x 1 (one state)\n");
    EXPECT_EQ(test_support::readFile(dir / "risultato"), "old\n");
  }
}

// Sizes whose memory the machine cannot give are refused before anything is
// allocated, naming the item or the file and the estimate: a grid of 2^31 - 1
// points, and a size line that claims 2^31 - 1 states with no entries.
TEST(OspreyErrors, AbsurdSizesAreRefusedFromTheMemoryTheyNeed) {
  {
    test_support::RunFolder dir;
    writeInputSet(dir);
    std::vector<std::string> items = runItems();
    items[11] = "2147483647";
    const test_support::RunResult e = test_support::runOsprey(dir, items);
    EXPECT_EQ(e.status, 1);
    EXPECT_EQ(e.err.rfind("osprey: item 12 (np) = 2147483647 grid points would need about 206 GB of memory, more than the ", 0), 0u)
        << e.err;
    EXPECT_FALSE(test_support::fileExists(dir / "risultato"));
  }
  {
    test_support::RunFolder dir;
    writeInputSet(dir);
    for (const char* f : {"hb", "hx"})
      std::ofstream(dir / f) << "%%MatrixMarket matrix coordinate real symmetric\n2147483647 2147483647 0\n";
    for (const char* d : {"dp", "dz", "dm"})
      std::ofstream(dir / d) << "%%MatrixMarket matrix coordinate real general\n2147483647 2147483647 0\n";
    const test_support::RunResult e = test_support::runOsprey(dir, runItems());
    EXPECT_EQ(e.status, 1);
    EXPECT_EQ(e.err.rfind("osprey: ingredient file \"hb\" of size 2147483647 would need about 137 GB of memory", 0), 0u)
        << e.err;
    EXPECT_FALSE(test_support::fileExists(dir / "risultato"));
  }
}

// A pipe given as a matrix file (with no writer, opening it would wait for ever)
// or a device is refused by its type before it is opened, naming the file.
TEST(OspreyErrors, SpecialFilesAreRefusedByType) {
  for (const char* name : {"hb", "dz"}) {
    SCOPED_TRACE(name);
    test_support::RunFolder dir;
    writeInputSet(dir);
    std::filesystem::remove(dir / name);
    ASSERT_EQ(mkfifo((dir / name).c_str(), 0600), 0);
    const test_support::RunResult e = test_support::runOsprey(dir, runItems());
    EXPECT_EQ(e.status, 1);
    const std::string kind = std::string(name) == "hb" ? "ingredient" : "dipole";
    EXPECT_EQ(e.err, "osprey: " + kind + " file \"" + name + "\" cannot be read: it is a pipe\n");
    EXPECT_FALSE(test_support::fileExists(dir / "risultato"));
  }
}
