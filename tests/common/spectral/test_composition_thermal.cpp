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

namespace fs = std::filesystem;

namespace {

// A fresh directory holding small Matrix Market files written by hand.
class Composition : public ::testing::Test {
protected:
  void SetUp() override {
    std::string pathTemplate = (fs::temp_directory_path() / "componiH-XXXXXX").string();
    ASSERT_NE(mkdtemp(pathTemplate.data()), nullptr);
    dir_ = pathTemplate;
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string scrivi(const std::string& name, const std::string& text) {
    const std::string path = (dir_ / name).string();
    std::ofstream(path) << text;
    return path;
  }

  fs::path dir_;
};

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
  const std::string a = scrivi("A.mtx", kA), b = scrivi("B.mtx", kB);
  const double pesi[] = {1.0, 0.5};
  Sparsa3A H;
  testing::internal::CaptureStdout();
  componiH(H, 2, {a, b}, pesi);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            " aggiungo il file " + a + "  con peso 1\n aggiungo il file " + b + "  con peso 0.5\n");
  const double expected[3][3] = {{4.0, 0.0, 0.5}, {0.0, -1.0, 1.5}, {0.5, 1.5, 0.5}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_EQ(H.element(i, j), expected[i][j]) << i << j;
  EXPECT_EQ(H.dim, 3);
}

TEST_F(Composition, NoIngredientLeavesHamiltonianEmptyAndBadFileIsAnnouncedThenRefused) {
  Sparsa3A H;
  testing::internal::CaptureStdout();
  componiH(H, 0, {}, nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(H.rows(), 0);

  const std::string a = scrivi("A.mtx", kA), missing = (dir_ / "assente.mtx").string();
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

TEST_F(Composition, IngredientShapesAreCheckedFromSizeLines) {
  const std::string a = scrivi("A.mtx", kA), b = scrivi("B.mtx", kB);
  const std::string rectangular = scrivi("R.mtx", "%%MatrixMarket matrix coordinate real general\n3 4 1\n1 4 1.0\n");
  const std::string large = scrivi("G.mtx", "%%MatrixMarket matrix coordinate real general\n4 4 1\n4 4 1.0\n");
  EXPECT_EQ(checkIngredients({}), 0);
  EXPECT_EQ(checkIngredients({a, b}), 3);
  struct Case {
    std::vector<std::string> paths;
    std::string culprit, sizes[2];
  };
  for (const Case& c : {Case{{a, rectangular}, rectangular, {"3", "4"}}, Case{{a, b, large}, large, {"3", "4"}}}) {
    try {
      checkIngredients(c.paths);
      ADD_FAILURE() << c.culprit << " accepted";
    } catch (const InputError& e) {
      const std::string m = e.what();
      EXPECT_NE(m.find(c.culprit), std::string::npos) << m;
      for (const std::string& d : c.sizes) EXPECT_NE(m.find(d), std::string::npos) << m;
    }
  }
}

// A composed Hamiltonian is accepted when it is symmetric up to rounding, and
// refused, naming its files and the first entry out of place, when a mirror is
// missing or differs.
TEST_F(Composition, SymmetryOfTheComposedHamiltonian) {
  const std::string a = scrivi("A.mtx", kA), b = scrivi("B.mtx", kB);
  const std::string nearlySymmetric = scrivi("Q.mtx",
                                   "%%MatrixMarket matrix coordinate real general\n"
                                   "3 3 3\n1 1 1.0\n1 2 0.3\n2 1 0.30000000000001\n");
  const std::string triangle = scrivi("T.mtx",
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
// magnitudes sum to a finite number too large to square (a lone 1.7e308 made
// the eigensolver fail inside LAPACK).
TEST_F(Composition, HamiltoniansBeyondTheLargestDoubleAreRefused) {
  const std::string large = scrivi("G.mtx",
                                    "%%MatrixMarket matrix coordinate real symmetric\n"
                                    "3 3 3\n1 1 1.0\n3 2 1.7e308\n3 3 1.7e308\n");
  const std::string diagonal = scrivi("D.mtx",
                                       "%%MatrixMarket matrix coordinate real general\n"
                                       "3 3 1\n2 2 1e308\n");
  const std::string lone = scrivi("S.mtx",
                                  "%%MatrixMarket matrix coordinate real general\n"
                                  "3 3 2\n1 1 -2.5\n2 2 1.7e308\n");
  const std::string justAbove = scrivi("A.mtx",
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
  setColumn(eVal, {-1.5, -1.5, -1.25, justBelow - 1.5, 1.5});
  EXPECT_EQ(expotermico(eVal, 4, temp), -12.0);
  EXPECT_FALSE(popolato(expotermico(eVal, 4, temp)));
  EXPECT_TRUE(popolato(expotermico(eVal, 3, temp)));
  EXPECT_EQ(expotermico(eVal, 1, temp), 0.0);
  EXPECT_EQ(expotermico(eVal, 2, temp), -1.0);
  for (double x : {std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::infinity(), -12.0})
    EXPECT_FALSE(popolato(x)) << x;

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
  uMatrix<double> eVal(0, 1);
  EXPECT_EQ(calcolasommapart(eVal, 0.1), 0.0);
  testing::internal::CaptureStdout();
  stampapopolati(eVal, 0.1, 0.0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "eval.rows=0\n");
}

TEST(energiagriglia, EvenPointsBothWaysAndSinglePoint) {
  struct Case {
    int ne, n;
    double a, b, expected;
  };
  for (const Case& c : {Case{0, 5, 1.0, 3.0, 1.0}, Case{1, 5, 1.0, 3.0, 1.5}, Case{4, 5, 1.0, 3.0, 3.0},
                        Case{3, 5, 3.0, 1.0, 1.5}, Case{0, 1, 7.25, -2.0, 7.25}, Case{2, 3, -1.0, 1.0, 1.0}})
    EXPECT_EQ(energiagriglia(c.ne, c.n, c.a, c.b), c.expected) << c.ne << " of " << c.n;
}
