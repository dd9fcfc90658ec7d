// pelican's command line, messages, result files and error ends, on a tiny problem.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "support/kramers_heisenberg.h"

using namespace test_support;

namespace {

// Runs pelican on a very small valid problem, whole or with one item or file spoiled, and checks
// exit status, both output streams and the result files left in the folder. Most tests start from
// tinyMap, let writeMap produce the files and the argument list, and then edit that list by
// position. With one ingredient the list has 23 entries: six dipoles, the ingredient count, four
// Hamiltonian entries and twelve settings. Adding an ingredient to tinyMap would therefore shift
// the positions used throughout. The usage text is compared byte for byte, trailing blanks
// included.
const std::string kUsage =
    "  D+ Dz D-        D+ Dz D-      NumeroIngredienti ..... mat1base   peso1 .... matnbase   peson     \n"
    "                               mat1exci  .... matnexci     \n"
    "                               mat1base2  .... matnbase2     \n"
    "  dene temp   ei1 ei2      npi    e1 e2 np  fileallargamentiexc    fileallargamentibase2     maxit tol\n";

// Ground 2, intermediate 3, final state 2; one ingredient each; one accepted state.
MapProblem tinyMap() {
  std::mt19937 g(7);
  MapProblem m;
  m.weights = {1.0};
  // The levels are about -0.019 and 0.519, closer together than DENE = 1, so it is temp = 0 that
  // leaves a single accepted state.
  m.ground = {(MatrixXd(2, 2) << 0.0, 0.1, 0.1, 0.5).finished()};
  m.intermediate = {randomSymmetric(3, 0.8, 0.5, 0.2, g)};
  m.finalState = {randomSymmetric(2, 0.8, 0.5, 0.1, g)};
  for (int i = 0; i < 3; ++i) {
    // Rows are intermediate states in both sets of dipoles; the columns are ground states here and
    // final states in the emission set.
    m.absorptionDipoles[i] = randomRectangular(3, 2, 0.8, g);
    m.emissionDipoles[i] = randomRectangular(3, 2, 0.8, g);
  }
  m.temp = 0.0;
  m.DENE = 1.0;
  // The incoming grid runs downwards, so -0.25 is the last energy. These values and the offsets
  // -0.5, -0.25 and 0 are exact in binary, which keeps printed numbers and file names free of
  // rounding noise.
  m.ei1 = 0.5;
  m.ei2 = -0.25;
  m.npi = 2;
  m.e1 = -0.5;
  m.e2 = 0.0;
  m.np = 3;
  m.intermediateWidths = {{0.0, 0.1}};
  m.finalWidths = {{0.0, 0.05}, {1.0, 0.15}};
  return m;
}

// Keeps the order in which fileIn lists the folder; the run test compares it with a sorted list.
std::vector<std::string> fluorescenceFiles(const RunFolder& c) {
  std::vector<std::string> v;
  for (const std::string& f : fileIn(c.dir))
    if (f.rfind("fluorescence_", 0) == 0) v.push_back(f);
  return v;
}

template <class T>
std::string toText(const T& x) {
  // Default stream formatting gives six significant digits, so 0.5 becomes "0.5" and 2.0 becomes
  // "2", the form expected in the messages.
  std::ostringstream s;
  s << x;
  return s.str();
}

TEST(PelicanCommandLine, BareCommandPrintsTheUsageAndEndsWell) {
  RunFolder c;
  const RunResult e = pelican(c.dir, {});
  EXPECT_EQ(e.status, 0);
  // Checks the literal itself, so that an accidental edit to its blanks shows up apart from a
  // change in the program.
  EXPECT_EQ(kUsage.size(), 325u);
  EXPECT_EQ(e.out, "Hello, World!\n" + kUsage + "\n");
  EXPECT_EQ(e.err, "");
  EXPECT_TRUE(fileIn(c.dir).empty());
}

TEST(PelicanCommandLine, MessagesAndFilesOfARun) {
  RunFolder c;
  const MapProblem m = tinyMap();
  const std::vector<std::string> items = writeMap(c, m);
  const RunResult e = pelican(c.dir, items);
  ASSERT_EQ(e.status, 0) << e.err;

  std::string expected = "Hello, World!\n";
  for (int i = 0; i < 3; ++i) expected += " dipolia[i].dim 3\n";
  for (int i = 0; i < 3; ++i) expected += " dipolib[i].dim 3\n";
  // Positions 7, 9 and 10 hold the ground, intermediate and final Hamiltonian files; 8 is the
  // weight, given once and reported for all three.
  for (int i : {7, 9, 10}) expected += " aggiungo il file " + items[i] + "  con peso 1\n";
  expected += "2 3 2\n nit 20000\n tole 1e-12\n";
  std::vector<std::string> names;
  for (int ne = 0; ne < m.npi; ++ne) {
    const double ene = gridPoint(ne, m.npi, m.ei1, m.ei2);
    // Both polarisations of an energy are reported as solved before the first of its four spectra
    // begins.
    for (int a : {0, 2}) expected += " pol " + toText(a) + "\n ene " + toText(ene) + "\n ene OK " + toText(ene) + "\n";
    for (int pairIndex = 0; pairIndex < 4; ++pairIndex) {
      // Room for three offsets, matching np in tinyMap; a larger np needs a larger array.
      std::string widths[3];
      // The final-state table is read at the negated offset: e1 = -0.5 looks up 0.5, and e2 = 0
      // looks up 0.
      for (int p = 0; p < m.np; ++p) widths[p] = toText(widthAt(m.finalWidths, -gridPoint(p, m.np, m.e1, m.e2)));
      for (int p = 0; p < m.np; ++p)
        expected += " ne = " + toText(p) + "\n" + widths[p] + "\n ne = " + toText(p) + " OK \n\n";
      expected += " Old Diag\n Passeggui \n Passeggio OK \n";
      for (int p = 0; p < m.np; ++p) expected += " ne = " + toText(p) + "\n" + widths[p] + "\n";
    }
    for (int a : {0, 2})
      for (int b : {0, 1}) names.push_back(fileName(a, b, ene));
  }
  EXPECT_EQ(e.out, expected);
  // Names were collected in running order, with the energies descending, so they need sorting
  // before the comparison.
  std::sort(names.begin(), names.end());
  ASSERT_EQ(fluorescenceFiles(c), names);
  // Offsets e1 .. e2 in the first column, "%e %e" lines.
  const std::string lines = readFile(c / fileName(2, 1, m.ei2));
  // Fourteen characters are one "%e" number with its minus sign and the blank after it.
  EXPECT_EQ(lines.substr(0, 14), "-5.000000e-01 ");
  EXPECT_NE(lines.find("\n-2.500000e-01 "), std::string::npos);
  // The last offset must come out as exactly zero; a rounding leftover such as 1e-17 would print
  // differently.
  EXPECT_NE(lines.find("\n0.000000e+00 "), std::string::npos);
}

// One value to put into an otherwise valid command line, with the part of the error line that must
// result.
struct BadItem {
  int item;           // position on the command line (0 is the program)
  const char* value;
  const char* name;   // what the error line must name
};

// GoogleTest finds this overload by the argument's type and uses it to describe a failing case,
// instead of dumping the bytes of the struct.
void PrintTo(const BadItem& c, std::ostream* os) { *os << "item " << c.item << " = \"" << c.value << "\""; }

class BadItems : public ::testing::TestWithParam<BadItem> {};

TEST_P(BadItems, UsageAndOneErrorLineBeforeAnyWork) {
  const BadItem& testCase = GetParam();
  RunFolder c;
  std::vector<std::string> items = writeMap(c, tinyMap());
  // Item numbers count from 1 and the vector from 0: item 7, the ingredient count, is items[6].
  items[testCase.item - 1] = testCase.value;
  const RunResult e = pelican(c.dir, items);
  EXPECT_EQ(e.status, 1);
  EXPECT_EQ(e.out, "Hello, World!\n" + kUsage + "\n");
  EXPECT_NE(e.err.find(testCase.name), std::string::npos) << e.err;
  // Exactly one newline: the usage goes to standard output, and the error stream carries just the
  // reason.
  EXPECT_EQ(std::count(e.err.begin(), e.err.end(), '\n'), 1) << e.err;
  EXPECT_TRUE(fluorescenceFiles(c).empty());
}

// An ingredient count of 2 is a valid number, but a command line then needs 19 + 4 * 2 = 27 items
// and 23 are given, hence "too few items". In the last two cases the value fits a double, whose
// limit is about 1.8e308, and the failure appears when the grid is formed.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadItems,
    ::testing::Values(BadItem{7, "uno", "item 7 (nh): \"uno\" is not a whole number"}, BadItem{7, "1.0", "item 7 (nh)"},
                      BadItem{7, "-1", "item 7 (nh): \"-1\" must be >= 0"}, BadItem{7, "2", "too few items"},
                      BadItem{9, "abc", "item 9 (weight 0)"}, BadItem{9, "inf", "item 9 (weight 0)"},
                      BadItem{12, "-0.1", "item 12 (dene)"}, BadItem{13, "-1e-3", "item 13 (temp)"},
                      BadItem{14, "nan", "item 14 (ei1)"}, BadItem{15, "1e999", "item 15 (ei2)"},
                      BadItem{16, "0", "item 16 (npi)"}, BadItem{16, "2x", "item 16 (npi)"},
                      BadItem{18, "", "item 18 (e2)"}, BadItem{19, "0", "item 19 (np)"},
                      BadItem{19, "99999999999", "item 19 (np): \"99999999999\" is out of range"}, BadItem{22, "0", "item 22 (maxit)"},
                      BadItem{23, "0", "item 23 (tol)"}, BadItem{23, "-1e-9", "item 23 (tol)"},
                      BadItem{23, "1", "item 23 (tol): \"1\" must be > 0 and < 1"},
                      // finite items whose 3-point offset grid is not
                      BadItem{17, "-1e308", "items 14 to 19 (ei1, ei2, npi, e1, e2, np)"},
                      BadItem{18, "1.7e308", "the grids' energies overflow a double"}));

// Solves cut short by maxit are used as they are (the map is still written), and
// the run says so once, on the error stream.
TEST(PelicanCommandLine, UnconvergedSolvesAreUsedWithOneWarning) {
  RunFolder c;
  std::vector<std::string> items = writeMap(c, tinyMap());
  // Position 21 is maxit; one iteration is too few for tol = 1e-12.
  items[21] = "1";
  const RunResult e = pelican(c.dir, items);
  EXPECT_EQ(e.status, 0) << e.err;
  // Four solves are one accepted state times two polarisations times two incoming energies.
  EXPECT_EQ(e.err.rfind("pelican: warning: 4 of 4 intermediate-state solves ended above tol = 1e-12", 0), 0u) << e.err;
  EXPECT_EQ(std::count(e.err.begin(), e.err.end(), '\n'), 1) << e.err;
  EXPECT_EQ(fluorescenceFiles(c).size(), 8u);

  // Runs again in the same folder, where the eight files of the first run still lie, so existing
  // results must not be refused.
  items[21] = "20000";
  const RunResult good = pelican(c.dir, items);
  EXPECT_EQ(good.status, 0);
  EXPECT_EQ(good.err, "");
}

TEST(PelicanCommandLine, TooFewItemsAreRefused) {
  RunFolder c;
  const std::vector<std::string> allItems = writeMap(c, tinyMap());
  // The cuts fall inside the dipoles, right after the ingredient count, and one item before the
  // end, when 22 of 23 are present.
  for (size_t n : {size_t(3), size_t(7), allItems.size() - 1}) {
    const RunResult e = pelican(c.dir, std::vector<std::string>(allItems.begin(), allItems.begin() + n));
    EXPECT_EQ(e.status, 1) << n;
    EXPECT_EQ(e.out, "Hello, World!\n" + kUsage + "\n") << n;
    EXPECT_NE(e.err.find("too few items: " + std::to_string(n) + " given"), std::string::npos) << e.err;
  }
  EXPECT_TRUE(fluorescenceFiles(c).empty());
}

// A file problem: what to change in a valid set of inputs, and what the error names.
struct BadFile {
  const char* name;
  // Runs after writeMap, so it can overwrite valid files, replace items or add obstacles to the
  // folder. The text it returns is searched for in the error stream.
  std::function<std::string(const RunFolder&, std::vector<std::string>&)> damage;  // returns the name
  bool beforeLoading;  // refused before any matrix is loaded
};

void PrintTo(const BadFile& c, std::ostream* os) { *os << c.name; }

class BadFiles : public ::testing::TestWithParam<BadFile> {};

TEST_P(BadFiles, ClearErrorNamingTheFileAndNoResult) {
  RunFolder c;
  std::vector<std::string> items = writeMap(c, tinyMap());
  const std::string named = GetParam().damage(c, items);
  const RunResult e = pelican(c.dir, items);
  EXPECT_EQ(e.status, 1);
  EXPECT_NE(e.err.find(named), std::string::npos) << e.err;
  // Compares two truth values: the first loading message must be absent when beforeLoading is set
  // and present when it is not, so a check that moves to the other side of loading fails here.
  EXPECT_EQ(e.out.find(" dipolia[i].dim") == std::string::npos, GetParam().beforeLoading) << e.out;
  // Two of the cases leave a directory bearing a result file's name, so fileIn must leave
  // directories out for this to hold.
  EXPECT_TRUE(fluorescenceFiles(c).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadFiles,
    ::testing::Values(
        BadFile{"missing_dipole",
                    [](const RunFolder& c, std::vector<std::string>& it) { return it[1] = c / "manca.mtx"; }, true},
        BadFile{"absorption_dipole_shape",
                    [](const RunFolder&, std::vector<std::string>& it) {
                      // Three intermediate states fit the rows, but the ground Hamiltonian has two
                      // states, so three columns are wrong.
                      writeMatrix(it[0], MatrixXd::Ones(3, 3));
                      return it[0] + "\" is 3 x 3, but must be 3 x 2";
                    },
                    true},
        BadFile{"emission_dipole_shape",
                    [](const RunFolder&, std::vector<std::string>& it) {
                      // The transposed shape: same number of elements, with intermediate states
                      // along the wrong side.
                      writeMatrix(it[5], MatrixXd::Ones(2, 3));
                      return it[5] + "\" is 2 x 3, but must be 3 x 2";
                    },
                    true},
        BadFile{"ingredient_not_square",
                    [](const RunFolder&, std::vector<std::string>& it) {
                      writeMatrix(it[9], MatrixXd::Ones(3, 2));
                      return it[9];
                    },
                    true},
        BadFile{"malformed_ingredient",
                    [](const RunFolder&, std::vector<std::string>& it) {
                      // Header and sizes are valid and fit the problem; the bad value "x" comes to
                      // light when the elements are read, which is why beforeLoading is false.
                      std::ofstream(it[7]) << "%%MatrixMarket matrix coordinate real general\n2 2 1\n1 1 x\n";
                      return it[7];
                    },
                    false},
        BadFile{"malformed_table",
                    [](const RunFolder&, std::vector<std::string>& it) {
                      // Well-formed numbers whose energies descend from 0 to -1, which a width
                      // table may not do.
                      std::ofstream(it[19]) << "0.0 0.1\n-1.0 0.1\n";
                      return it[19];
                    },
                    false},
        BadFile{"output_cannot_be_created",
                    [](const RunFolder& c, std::vector<std::string>&) {
                      // A directory of that name keeps a file from being created there.
                      fs::create_directory(c / fileName(0, 0, 0.5));
                      return fileName(0, 0, 0.5);
                    },
                    true},
        // Two incoming energies that print alike would write the same files.
        BadFile{"incoming_energies_named_alike",
                    [](const RunFolder&, std::vector<std::string>& it) {
                      // Differs from 0.5 in the tenth decimal, beyond the digits in the file name.
                      // With npi = 2 the two grid ends are the whole grid, so energies 0 and 1
                      // collide.
                      it[14] = "0.5000000001";  // ei2, next to ei1 = 0.5
                      return "incoming energies 0 and 1 of the grid of items 14 to 16 (ei1, ei2, npi) would both "
                             "write \"" + fileName(0, 0, 0.5) + "\"";
                    },
                    true},
        // The last file of the run: refused before the first energy's files are written.
        BadFile{"last_output_cannot_be_created",
                    [](const RunFolder& c, std::vector<std::string>&) {
                      // Last in the running order: polarisation 2, second outgoing index, and the
                      // lower end of the descending energy grid.
                      fs::create_directory(c / fileName(2, 1, -0.25));
                      return fileName(2, 1, -0.25);
                    },
                    true}));

}  // namespace

// The empty problem (no ingredients, or ingredients of size 0 x 0) is refused with
// status 1 and the reason, instead of ending well with no file.
TEST(PelicanCommandLine, EmptyProblemIsRefused) {
  for (const bool withIngredients : {false, true}) {
    SCOPED_TRACE(withIngredients ? "0 x 0 ingredients" : "no ingredients");
    RunFolder c;
    // A valid file with no elements, so the refusal must come from the size and not from a reading
    // error.
    const std::string empty = "%%MatrixMarket matrix coordinate real general\n0 0 0\n";
    for (const char* f : {"ap", "az", "am", "ep", "ez", "em", "hb", "hx", "hf"}) std::ofstream(c / f) << empty;
    std::ofstream(c / "tab") << "0 0.1\n";
    std::vector<std::string> items = {"ap", "az", "am", "ep", "ez", "em"};
    if (withIngredients) {
      for (const char* x : {"1", "hb", "1", "hx", "hf"}) items.push_back(x);
    } else {
      // With a count of 0 the Hamiltonian entries vanish altogether and the twelve settings follow
      // directly, 19 items in all.
      items.push_back("0");
    }
    for (const char* x : {"0.5", "0.01", "0", "1", "2", "-1", "1", "3", "tab", "tab", "100", "1e-6"}) items.push_back(x);
    const RunResult e = pelican(c.dir, items);
    EXPECT_EQ(e.status, 1);
    EXPECT_NE(e.err.find(withIngredients ? "ingredient file \"hb\" is 0 x 0, but must be at least 1 x 1 (one state)"
                                         : "no ingredient files: the Hamiltonian would be empty (0 x 0)"),
              std::string::npos)
        << e.err;
    EXPECT_TRUE(fluorescenceFiles(c).empty());
  }
}

// Absurd sizes end at once with the item named and the estimate, before any
// allocation and before the output names are checked one by one: 10^9 incoming
// energies (whose 4 * 10^9 files no folder here can take) and 2^31 - 1 transfer
// energies.
TEST(PelicanCommandLine, AbsurdSizesAreRefusedAtOnce) {
  RunFolder c;
  const MapProblem m = tinyMap();
  const std::vector<std::string> items = writeMap(c, m);
  // Offset that four entries per ingredient add to the positions: npi is at b + 11 = 15 in the
  // vector and is item b + 12 = 16 in messages.
  const int b = 4 * 1;  // one ingredient in tinyMap
  {
    std::vector<std::string> absurd = items;
    absurd[b + 11] = "1000000000";  // npi; items are counted from 1
    absurd[b + 9] = "-1000";
    absurd[b + 10] = "1000";
    const RunResult e = pelican(c.dir, absurd);
    EXPECT_EQ(e.status, 1);
    EXPECT_NE(e.err.find("item " + std::to_string(b + 12) + " (npi) = 1000000000 incoming energies with item " +
                         std::to_string(b + 15) + " (np) = " + items[b + 14] + " lines per file would need about "),
              std::string::npos)
        << e.err;
  }
  {
    std::vector<std::string> absurd = items;
    // The largest 32-bit int, so it passes the range check that stops 99999999999 and has to be
    // caught by the memory estimate. The expected 206 GB comes to about 96 bytes per transfer
    // energy, so a change in what is stored for each one changes this text.
    absurd[b + 14] = "2147483647";  // np
    const RunResult e = pelican(c.dir, absurd);
    EXPECT_EQ(e.status, 1);
    EXPECT_NE(e.err.find("item " + std::to_string(b + 15) + " (np) = 2147483647 transfer energies would need about 206 GB of memory"),
              std::string::npos)
        << e.err;
  }
  // Neither refusal may leave a result file behind; both runs share the folder.
  EXPECT_TRUE(fluorescenceFiles(c).empty());
}
