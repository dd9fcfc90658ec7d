/*
 * Checks how a Hamiltonian is composed as a weighted sum of Matrix Market files and vetted for
 * symmetry and size, how energy levels get thermal weights, and how evenly spaced energies are
 * laid out. The composition tests write small files, pass their paths and weights to componiH, and
 * compare the sum or hand it to checkHamiltonian, whose refusals are matched by text. The thermal
 * tests go from a level's exponent to the cut-off and the partition sum, which the printed list
 * takes as an argument. Captured output must be fetched before another capture starts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "io/input_error.h"
#include "spectral/componiH.h"
#include "spectral/energiagriglia.h"
#include "spectral/thermal.h"
#include "spectral/units.h"

namespace fs = std::filesystem;

namespace {

// A fresh directory holding small Matrix Market files written by hand.
class Composition : public ::testing::Test {
protected:
  // mkdtemp writes the unique name over the X's in place, so it needs a mutable string, and dir_
  // is set only once the directory exists.
  void SetUp() override {
    std::string pathTemplate = (fs::temp_directory_path() / "componiH-XXXXXX").string();
    ASSERT_NE(mkdtemp(pathTemplate.data()), nullptr);
    dir_ = pathTemplate;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The unnamed stream is destroyed at the end of its statement, which flushes and closes the file
  // before the path is handed to a reader.
  std::string writeFile(const std::string& name, const std::string& text) {
    const std::string path = (dir_ / name).string();
    std::ofstream(path) << text;
    return path;
  }

  fs::path dir_;
};

// Indices in the files count from 1. A general file must list both (1,3) and (3,1), while the
// symmetric one below stores (3,2) alone and implies its mirror (2,3).
const char* kA =
    "%%MatrixMarket matrix coordinate real general\n"
    "3 3 4\n1 1 2.0\n2 2 -1.0\n1 3 0.5\n3 1 0.5\n";
const char* kB =
    "%%MatrixMarket matrix coordinate real symmetric\n"
    "3 3 3\n1 1 4.0\n3 2 3.0\n3 3 1.0\n";

void setColumn(uMatrix<double>& m, const std::vector<double>& values) {
  m.resize(static_cast<int>(values.size()), 1);
  for (std::size_t k = 0; k < values.size(); ++k) m(static_cast<int>(k), 0) = values[k];
}

}  // namespace

TEST_F(Composition, ComposesWeightedSumAnnouncingEachFile) {
  const std::string a = writeFile("A.mtx", kA), b = writeFile("B.mtx", kB);
  const double pesi[] = {1.0, 0.5};
  Sparsa3A H;
  testing::internal::CaptureStdout();
  componiH(H, 2, {a, b}, pesi);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            " aggiungo il file " + a + "  con peso 1\n aggiungo il file " + b + "  con peso 0.5\n");
  // Entry (0,0) is 1 * 2.0 + 0.5 * 4.0 = 4.0; (1,2) and (2,1) are both 0.5 * 3.0 = 1.5, though
  // B.mtx stores just one of them.
  const double expected[3][3] = {{4.0, 0.0, 0.5}, {0.0, -1.0, 1.5}, {0.5, 1.5, 0.5}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_EQ(H.element(i, j), expected[i][j]) << i << j;
  EXPECT_EQ(H.dim, 3);
}

// The progress lines go to the stream given, and nothing to standard output.
TEST_F(Composition, ProgressGoesToTheStreamGiven) {
  const std::string a = writeFile("A.mtx", kA), b = writeFile("B.mtx", kB);
  const double pesi[] = {1.0, 0.5};
  Sparsa3A H;
  std::ostringstream progress;
  testing::internal::CaptureStdout();
  componiH(H, 2, {a, b}, pesi, progress);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(progress.str(), " aggiungo il file " + a + "  con peso 1\n aggiungo il file " + b + "  con peso 0.5\n");
  EXPECT_EQ(H.element(2, 1), 1.5);
}

TEST_F(Composition, NoIngredientLeavesHamiltonianEmptyAndBadFileIsAnnouncedThenRefused) {
  Sparsa3A H;
  testing::internal::CaptureStdout();
  componiH(H, 0, {}, nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(H.rows(), 0);

  // The second file is never written. Its line still appears in the output because it is printed
  // before the refusal, so the last line printed names the file that failed.
  const std::string a = writeFile("A.mtx", kA), missing = (dir_ / "assente.mtx").string();
  const double pesi[] = {2.0, 1.0};
  testing::internal::CaptureStdout();
  try {
    componiH(H, 2, {a, missing}, pesi);
    ADD_FAILURE() << "missing file accepted";
  } catch (const InputError& e) {
    EXPECT_NE(std::string(e.what()).find(missing), std::string::npos) << e.what();
  }
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            " aggiungo il file " + a + "  con peso 2\n aggiungo il file " + missing + "  con peso 1\n");
}

// A composed Hamiltonian is accepted when it is symmetric up to rounding, and
// refused, naming its files and the first entry out of place, when a mirror is
// missing or differs.
TEST_F(Composition, SymmetryOfTheComposedHamiltonian) {
  const std::string a = writeFile("A.mtx", kA), b = writeFile("B.mtx", kB);
  const std::string nearlySymmetric = writeFile("Q.mtx",
                                   "%%MatrixMarket matrix coordinate real general\n"
                                   "3 3 3\n1 1 1.0\n1 2 0.3\n2 1 0.30000000000001\n");
  // A general file implies no mirror: with weight 0.5 the entry (3,2) becomes 0.125 against 0 at
  // (2,3), and A.mtx has nothing at either place. The message counts from 1, as the files do.
  const std::string triangle = writeFile("T.mtx",
                                       "%%MatrixMarket matrix coordinate real general\n"
                                       "3 3 3\n1 1 1.0\n3 2 0.25\n3 3 1.0\n");
  const double pesi[] = {1.0, 0.5, 2.0};
  testing::internal::CaptureStdout();
  Sparsa3A good;
  componiH(good, 3, {a, b, nearlySymmetric}, pesi);
  EXPECT_NO_THROW(checkHamiltonian(good, {a, b, nearlySymmetric}, "ground Hamiltonian"));

  Sparsa3A bad;
  componiH(bad, 2, {a, triangle}, pesi);
  testing::internal::GetCapturedStdout();
  try {
    checkHamiltonian(bad, {a, triangle}, "excited Hamiltonian");
    ADD_FAILURE() << "one triangle accepted";
  } catch (const InputError& e) {
    EXPECT_EQ(std::string(e.what()), "the excited Hamiltonian (files " + a + ", " + triangle +
                                         ") is not symmetric: entry (3, 2) is 0.125 but (2, 3) is 0");
  }
}

// Finite entries whose row sums, or whose sum over the ingredients, pass the
// largest double are refused, naming the files and the row; so is a row whose
// magnitudes sum to a finite number too large to square (a lone 1.7e308 would
// make the eigensolver fail inside LAPACK).
TEST_F(Composition, HamiltoniansBeyondTheLargestDoubleAreRefused) {
  // The mirror of (3,2) puts 1.7e308 in row 2, a finite sum above the limit. Row 3 would overflow
  // to infinity, yet row 2 comes first and is the one reported.
  const std::string large = writeFile("G.mtx",
                                    "%%MatrixMarket matrix coordinate real symmetric\n"
                                    "3 3 3\n1 1 1.0\n3 2 1.7e308\n3 3 1.7e308\n");
  // Added to itself with weights 1.0, this gives 2e308, past the largest double of about 1.8e308.
  const std::string diagonal = writeFile("D.mtx",
                                       "%%MatrixMarket matrix coordinate real general\n"
                                       "3 3 1\n2 2 1e308\n");
  const std::string lone = writeFile("S.mtx",
                                  "%%MatrixMarket matrix coordinate real general\n"
                                  "3 3 2\n1 1 -2.5\n2 2 1.7e308\n");
  // The limit 1.34e154 is about the square root of the largest double. Row 1 with 1e154 stays
  // under it; row 2 exceeds it by magnitude, though its entry is negative.
  const std::string justAbove = writeFile("A.mtx",
                                    "%%MatrixMarket matrix coordinate real general\n"
                                    "2 2 2\n1 1 1e154\n2 2 -1.4e154\n");
  const double pesi[] = {1.0, 1.0};
  struct Case {
    std::vector<std::string> files;
    int row;
    std::string tail;
  };
  for (const Case& c : {Case{{large}, 2, " sum to 1.7e+308, above 1.34e+154"},
                        Case{{diagonal, diagonal}, 2, " do not sum to a finite number"},
                        Case{{lone}, 2, " sum to 1.7e+308, above 1.34e+154"},
                        Case{{justAbove}, 2, " sum to 1.4e+154, above 1.34e+154"}}) {
    testing::internal::CaptureStdout();
    Sparsa3A h;
    componiH(h, int(c.files.size()), c.files, pesi);
    testing::internal::GetCapturedStdout();
    try {
      checkHamiltonian(h, c.files, "ground Hamiltonian");
      ADD_FAILURE() << "accepted: " << c.files[0];
    } catch (const InputError& e) {
      const std::string m = e.what();
      EXPECT_NE(m.find(c.files[0]), std::string::npos) << m;
      EXPECT_NE(m.find("too large: the magnitudes of row " + std::to_string(c.row) + c.tail), std::string::npos) << m;
    }
  }
}

// Populated exactly when the exponent exceeds -12: a level 12 temp above the
// lowest is out, one just below is in; the weights follow the closed form.
TEST(Thermal, CutOffAndWeights) {
  const double temp = 0.25;
  const double justBelow = std::nextafter(3.0, 0.0);  // one step below 12 temp
  uMatrix<double> eVal;
  // The lowest level is -1.5 and 12 * 0.25 = 3, so the last level has exponent -12 exactly and the
  // one before it lies just above. The differences and the division by 0.25 are exact in binary,
  // which allows EXPECT_EQ on the exponents.
  setColumn(eVal, {-1.5, -1.5, -1.25, justBelow - 1.5, 1.5});
  EXPECT_EQ(expotermico(eVal, 4, temp), -12.0);
  EXPECT_FALSE(popolato(expotermico(eVal, 4, temp)));
  EXPECT_TRUE(popolato(expotermico(eVal, 3, temp)));
  EXPECT_EQ(expotermico(eVal, 1, temp), 0.0);
  EXPECT_EQ(expotermico(eVal, 2, temp), -1.0);
  for (double x : {std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::infinity(), -12.0})
    EXPECT_FALSE(popolato(x)) << x;

  // The two lowest levels count 1 each and the level at the cut-off nothing. Its exp(-12), about
  // 6e-6, would show far above the tolerance if it were added.
  const double z = 2.0 + std::exp(-1.0) + std::exp(-justBelow / temp);
  const double sommapart = calcolasommapart(eVal, temp);
  EXPECT_NEAR(sommapart, z, 1e-15 * z);

  std::ostringstream expected;
  expected << "eval.rows=5\n";
  expected << 0 << " " << 1.0 / sommapart << "\n" << 1 << " " << 1.0 / sommapart << "\n";
  expected << 2 << " " << std::exp(-1.0) / sommapart << "\n";
  expected << 3 << " " << std::exp(-justBelow / temp) / sommapart << "\n";
  testing::internal::CaptureStdout();
  stampapopolati(eVal, temp, sommapart);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), expected.str());
}

// At temp 0 the T -> 0 limit: the levels within 1e-8 Hartree of the lowest share
// the weight equally, all others drop out.
TEST(Thermal, ZeroTemperatureKeepsTheGroundLevel) {
  uMatrix<double> eVal;
  // Gaps of 5e-9 and 2e-8 fall on either side of the 1e-8 window. The exponentials of 0 and minus
  // infinity are 1 and 0, so the sum is exactly the number of levels kept.
  setColumn(eVal, {-2.0, -2.0 + 5e-9, -2.0 + 2e-8, -1.0});
  const double expectedExponents[] = {0.0, 0.0, -std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(expotermico(eVal, k, 0.0), expectedExponents[k]) << k;
  const double sommapart = calcolasommapart(eVal, 0.0);
  EXPECT_EQ(sommapart, 2.0);
  testing::internal::CaptureStdout();
  stampapopolati(eVal, 0.0, sommapart);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "eval.rows=4\n0 0.5\n1 0.5\n");
}

TEST(Thermal, NoEigenpairsGiveEmptyList) {
  // With no level to add, the sum is 0.0; the list then ends after its header, so no weight
  // divided by zero is printed.
  uMatrix<double> eVal(0, 1);
  EXPECT_EQ(calcolasommapart(eVal, 0.1), 0.0);
  testing::internal::CaptureStdout();
  stampapopolati(eVal, 0.1, 0.0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "eval.rows=0\n");
}

TEST(Thermal, PopulatedListGoesToTheStreamGiven) {
  uMatrix<double> eVal;
  // The third level is 7 above the lowest, an exponent of -7 / 0.5 = -14, so it is dropped and
  // each of the other two shows 1 / 2.0.
  setColumn(eVal, {-2.0, -2.0, 5.0});
  std::ostringstream list;
  testing::internal::CaptureStdout();
  stampapopolati(eVal, 0.5, 2.0, list);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(list.str(), "eval.rows=3\n0 0.5\n1 0.5\n");
}

// pelican's filter keeps a level exactly 12 temp above the lowest, which osprey's
// leaves out; the weights of the accepted states are normalised among themselves.
TEST(Thermal, AcceptedStatesKeepTheCutOffAndNormaliseTheirWeights) {
  const double temp = 0.25;
  uMatrix<double> eVal;
  // The fourth level is exactly 3 = 12 temp above the lowest and stays; the fifth is 1e-9 higher
  // and goes. Four states therefore share z, which here includes exp(-12).
  setColumn(eVal, {-1.5, -1.5, -1.25, 1.5, 1.5 + 1e-9});
  ASSERT_EQ(expotermico(eVal, 3, temp), -12.0);
  EXPECT_FALSE(popolato(expotermico(eVal, 3, temp)));
  const std::vector<AcceptedState> states = acceptedStates(eVal, temp);
  ASSERT_EQ(states.size(), 4u);
  const double z = 2.0 + std::exp(-1.0) + std::exp(-12.0);
  const double expected[] = {1.0 / z, 1.0 / z, std::exp(-1.0) / z, std::exp(-12.0) / z};
  double sum = 0.0;
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(states[i].k, i);
    EXPECT_NEAR(states[i].weight, expected[i], 1e-15 * expected[i]) << i;
    sum += states[i].weight;
  }
  EXPECT_NEAR(sum, 1.0, 1e-15);
}

TEST(Thermal, AcceptedStatesAtZeroTemperatureAndWithoutEigenpairs) {
  uMatrix<double> eVal;
  setColumn(eVal, {-2.0, -2.0 + 5e-9, -2.0 + 2e-8, -1.0});
  const std::vector<AcceptedState> states = acceptedStates(eVal, 0.0);
  ASSERT_EQ(states.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(states[i].k, i);
    EXPECT_EQ(states[i].weight, 0.5);
  }
  uMatrix<double> none(0, 1);
  EXPECT_TRUE(acceptedStates(none, 0.1).empty());
}

TEST(energiagriglia, EvenPointsBothWaysAndSinglePoint) {
  struct Case {
    int ne, n;
    double a, b, expected;
  };
  // Point ne of n is a + ne * (b - a) / (n - 1): 1 + 1 * 2 / 4 = 1.5 going up, 3 - 3 * 2 / 4 = 1.5
  // going down. With a single point that divisor would be zero, so the answer is a and b plays no
  // part.
  for (const Case& c : {Case{0, 5, 1.0, 3.0, 1.0}, Case{1, 5, 1.0, 3.0, 1.5}, Case{4, 5, 1.0, 3.0, 3.0},
                        Case{3, 5, 3.0, 1.0, 1.5}, Case{0, 1, 7.25, -2.0, 7.25}, Case{2, 3, -1.0, 1.0, 1.0}})
    EXPECT_EQ(energiagriglia(c.ne, c.n, c.a, c.b), c.expected) << c.ne << " of " << c.n;
}

TEST(energiagriglia, EnergyGridReadsTheSamePoints) {
  // The step of 0.7 / 6 is not exact in binary, so equality without a tolerance needs both forms
  // to round the same way.
  const EnergyGrid grid{7, 14.5, 15.2};
  for (int m = 0; m < grid.points; ++m) EXPECT_EQ(grid[m], energiagriglia(m, 7, 14.5, 15.2)) << m;
  EXPECT_EQ(EnergyGrid({1, -3.0, 8.0})[0], -3.0);
}

// The file unit is a fixed factor of the result formats, not the exact Hartree.
TEST(Units, FileUnitIsExactly27Point2ElectronVolts) {
  EXPECT_EQ(kFileUnitInEV, 27.2);
  // A grid whose points are finite in Hartree but not once shown in eV.
  EXPECT_TRUE(gridIsFinite(2, 1e307, -1e307));
  // 1e307 * 27.2 = 2.72e308 is past the largest double, while 1e307 and the grid's width of 2e307
  // are not.
  EXPECT_FALSE(gridIsFinite(2, 1e307, -1e307, kFileUnitInEV));
}
