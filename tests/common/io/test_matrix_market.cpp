// Matrix Market files: bit-exact round trip through scrivi, files in the style
// scipy writes, and refusal of malformed files with the file and line named.
#include <gtest/gtest.h>
#include <Eigen/Dense>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>

#include "io/input_error.h"
#include "support/temp_dir.h"
#include "io/matrix_market.h"
#include "sparse/Sparsa3A.h"

namespace {

// Binary mode keeps line ends and zero bytes as given. The temporary stream closes at the end of
// the statement, so the file is complete before anything reads it.
void writeText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Goes through element() for every position, so a comparison of dense forms does not depend on how
// the entries are stored.
Eigen::MatrixXd dense(const Sparsa3A& m) {
  Eigen::MatrixXd d(m.rows(), m.cols());
  for (long i = 0; i < m.rows(); ++i)
    for (long j = 0; j < m.cols(); ++j) d(i, j) = m.element(i, j);
  return d;
}

TEST(MatrixMarket, WrittenFileReadsBackBitForBit) {
  const TempDir tempDir("mmtest");
  const std::string& dir = tempDir.path();
  // The fixed seed makes every run build the same matrix.
  std::mt19937_64 gen(7);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::uniform_int_distribution<int> row(0, 29), col(0, 19);
  Sparsa3A m;
  // Values whose shortest decimal form needs all 17 digits, tiny and huge ones.
  const double special[] = {0.1 + 0.2, 1.0 / 3.0, -2.2250738585072014e-308, 4.9e-324, 1.7976931348623157e308, -0.0};
  // Positions are drawn at random and may coincide, in which case the values add up. That is why
  // the checks below compare with m.nnz() and not with the 206 values put in.
  for (double v : special) m.aggiungiElemento(v, row(gen), col(gen));
  // The factor spreads the magnitudes between 1e-40 and 1e40, so the exponent has to survive the
  // text form as well as the digits.
  for (int k = 0; k < 200; ++k) m.aggiungiElemento(u(gen) * std::pow(10.0, 40 * u(gen)), row(gen), col(gen));
  m.setShape(37, 25);  // trailing rows and columns without entries

  const std::string path = dir + "/m.mtx";
  m.scrivi(path);
  Sparsa3A r;
  r.inizializza(path, 1.0);
  ASSERT_EQ(r.rows(), 37);
  ASSERT_EQ(r.cols(), 25);
  ASSERT_EQ(r.nnz(), m.nnz());
  // The row pointer has rows() + 1 elements, the last being the end of the last row, hence <=.
  for (long k = 0; k <= m.rows(); ++k) ASSERT_EQ(r.rowPtr()[k], m.rowPtr()[k]);
  for (long k = 0; k < m.nnz(); ++k) {
    ASSERT_EQ(r.colIdx()[k], m.colIdx()[k]);
    // Comparing bytes tells -0.0 from 0.0, which == treats as equal.
    ASSERT_EQ(std::memcmp(&r.values()[k], &m.values()[k], sizeof(double)), 0) << "entry " << k;
  }

  // The file itself: "real general", full shape, entries by column then row.
  std::ifstream in(path);
  std::string header, line;
  std::getline(in, header);
  EXPECT_EQ(header, "%%MatrixMarket matrix coordinate real general");
  long rows, cols, entries;
  in >> rows >> cols >> entries;
  EXPECT_EQ(rows, 37);
  EXPECT_EQ(cols, 25);
  EXPECT_EQ(entries, m.nnz());
  long pi = 0, pj = 0, i, j;
  std::string v;
  while (in >> i >> j >> v) {
    // Indices in the file start at 1, so the initial 0, 0 lies before any entry. The comparison is
    // strict, which also rules out the same position written twice.
    EXPECT_TRUE(j > pj || (j == pj && i > pi)) << i << " " << j;
    pi = i;
    pj = j;
  }
}

// A matrix equal to its transpose bit for bit is written "real symmetric", its
// lower triangle only, and reads back as the same matrix bit for bit; a shifted
// copy stays symmetric; one mirrored value off by one unit in the last place
// makes the file "real general" again.
TEST(MatrixMarket, SymmetricMatrixIsWrittenAsItsLowerTriangleAndReadsBackBitForBit) {
  const TempDir tempDir("mmtest");
  const std::string& dir = tempDir.path();
  std::mt19937_64 gen(11);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::uniform_int_distribution<int> index(0, 39);
  Sparsa3A m;
  const double special[] = {0.1 + 0.2, 1.0 / 3.0, -2.2250738585072014e-308, 4.9e-324, 1.7976931348623157e308};
  // Adds v at both mirrored places, but only once on the diagonal, where a second call would
  // double it. When positions repeat, both halves receive the same values in the same order, so
  // their sums agree to the last bit.
  auto addPair = [&](double v, int i, int j) {
    m.aggiungiElemento(v, i, j);
    if (i != j) m.aggiungiElemento(v, j, i);
  };
  for (double v : special) addPair(v, index(gen), index(gen));
  for (int k = 0; k < 300; ++k) addPair(u(gen) * std::pow(10.0, 30 * u(gen)), index(gen), index(gen));
  m.setShape(43, 43);  // trailing rows and columns without entries

  auto header = [](const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
  };
  // An ASSERT leaves only the lambda, so after a mismatch the rest of the test still runs.
  // Structure is compared before values, so the indices used in the loops are valid for both
  // matrices.
  auto expectSameBits = [](const Sparsa3A& a, const Sparsa3A& b) {
    ASSERT_EQ(a.rows(), b.rows());
    ASSERT_EQ(a.cols(), b.cols());
    ASSERT_EQ(a.nnz(), b.nnz());
    for (long k = 0; k <= a.rows(); ++k) ASSERT_EQ(a.rowPtr()[k], b.rowPtr()[k]);
    for (long k = 0; k < a.nnz(); ++k) {
      ASSERT_EQ(a.colIdx()[k], b.colIdx()[k]);
      ASSERT_EQ(std::memcmp(&a.values()[k], &b.values()[k], sizeof(double)), 0) << "entry " << k;
    }
  };

  const std::string path = dir + "/s.mtx";
  m.scrivi(path);
  EXPECT_EQ(header(path), "%%MatrixMarket matrix coordinate real symmetric");
  {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    long rows, cols, entries, count = 0, i, j;
    in >> rows >> cols >> entries;
    std::string v;
    while (in >> i >> j >> v) {
      EXPECT_GE(i, j);
      ++count;
    }
    EXPECT_EQ(count, entries);
    // Counts the stored entries on or below the diagonal; each comparison adds 0 or 1. The size
    // line must give this number, not m.nnz(), which includes the mirrored entries.
    long lower = 0;
    for (long r = 0; r < m.rows(); ++r)
      for (long k = m.rowPtr()[r]; k < m.rowPtr()[r + 1]; ++k) lower += m.colIdx()[k] <= r;
    EXPECT_EQ(entries, lower);
  }
  Sparsa3A r;
  r.inizializza(path, 1.0);
  expectSameBits(r, m);

  // A scaled and shifted copy is symmetric too, and is written as it acts.
  MatriceSparsa* c = nullptr;
  // copiasu makes c point to a new matrix, which this test owns and deletes below.
  m.copiasu(c);
  // trasforma(a, b) makes the copy act as a times the matrix plus b on the diagonal. The file must
  // hold these resulting values, since a reader knows nothing of the two factors.
  c->trasforma(-0.75, 2.5);
  static_cast<Sparsa3A*>(c)->scrivi(dir + "/c.mtx");
  EXPECT_EQ(header(dir + "/c.mtx"), "%%MatrixMarket matrix coordinate real symmetric");
  Sparsa3A rc;
  rc.inizializza(dir + "/c.mtx", 1.0);
  for (long i = 0; i < m.rows(); ++i)
    for (long j = 0; j < m.cols(); ++j) {
      // A diagonal place without an entry in m must read back as 2.5, so the shift has to create
      // entries. The comparison is exact.
      const double v = -0.75 * m.element(i, j) + (i == j ? 2.5 : 0.0);
      EXPECT_EQ(rc.element(i, j), v) << i << " " << j;
    }
  delete c;

  // One entry above the diagonal a unit in the last place away from its mirror.
  long row = -1, at = -1;
  // Finds the first stored entry strictly above the diagonal. The break leaves only the inner
  // loop; the test of `at` ends the outer one.
  for (long i = 0; i < m.rows() && at < 0; ++i)
    for (long k = m.rowPtr()[i]; k < m.rowPtr()[i + 1]; ++k)
      if (m.colIdx()[k] > i) {
        row = i;
        at = k;
        break;
      }
  ASSERT_GE(at, 0);
  const double v = m.values()[at];
  // nextafter towards 2v moves one step away from zero for either sign, and adding the difference
  // lands on that neighbour. For v = 1 the amount added is 2^-52. Only this entry changes; its
  // mirror keeps v.
  m.aggiungiElemento(std::nextafter(v, 2.0 * v) - v, int(row), m.colIdx()[at]);
  // Makes sure the small change was not lost in rounding, as the header check below would
  // otherwise test nothing.
  ASSERT_NE(m.element(row, m.colIdx()[at]), m.element(m.colIdx()[at], row));
  m.scrivi(dir + "/g.mtx");
  EXPECT_EQ(header(dir + "/g.mtx"), "%%MatrixMarket matrix coordinate real general");
  Sparsa3A g;
  g.inizializza(dir + "/g.mtx", 1.0);
  // The general form must keep both triangles, including the one differing bit pattern.
  expectSameBits(g, m);
}

TEST(MatrixMarket, MatricesWithoutEntriesKeepTheirShape) {
  const TempDir tempDir("mmtest");
  const std::string& dir = tempDir.path();
  // The two shapes are 0 x 0 and 3 x 6.
  for (long r : {0L, 3L}) {
    Sparsa3A m;
    m.setShape(r, 2 * r);
    m.scrivi(dir + "/e.mtx");
    Sparsa3A l;
    // The entry at (7, 7) is there to be discarded: inizializza must replace the old contents and
    // shape, not add to them.
    l.aggiungiElemento(1.0, 7, 7);
    l.inizializza(dir + "/e.mtx", 1.0);
    EXPECT_EQ(l.rows(), r);
    EXPECT_EQ(l.cols(), 2 * r);
    EXPECT_EQ(l.nnz(), 0);
    // y starts at 5, so a product that skipped empty rows without writing zero would be noticed.
    std::vector<double> x(std::size_t(2 * r), 1.0), y(std::size_t(r), 5.0);
    l.Moltiplica(y.data(), x.data());
    for (double v : y) EXPECT_EQ(v, 0.0);
  }
}

TEST(MatrixMarket, ScaledAndShiftedCopyIsWrittenAsItActs) {
  const TempDir tempDir("mmtest");
  const std::string& dir = tempDir.path();
  Sparsa3A m;
  m.aggiungiElemento(2.0, 0, 0);
  m.aggiungiElemento(-1.0, 2, 0);
  m.aggiungiElemento(4.0, 1, 2);
  m.setShape(4, 3);
  MatriceSparsa* c = nullptr;
  m.copiasu(c);
  c->trasforma(-0.5, 3.0);
  static_cast<Sparsa3A*>(c)->scrivi(dir + "/c.mtx");
  Sparsa3A r;
  r.inizializza(dir + "/c.mtx", 1.0);
  // All numbers here are exact in binary, so the norm below can be required to be exactly 0. For
  // example, (0, 0) becomes -0.5 * 2 + 3 = 2.
  Eigen::MatrixXd expected = -0.5 * dense(m);
  // With 4 rows and 3 columns the diagonal has three places, so row 3 gets no shift.
  for (int k = 0; k < 3; ++k) expected(k, k) += 3.0;
  EXPECT_EQ((dense(r) - expected).norm(), 0.0);
  EXPECT_EQ(r.nnz(), 5);  // (0,0) merged with the shift, (1,1) and (2,2) added
  delete c;
}

TEST(MatrixMarket, ScipyStyleFileMatchesHandMadeMatrix) {
  const TempDir tempDir("mmtest");
  const std::string& dir = tempDir.path();
  const std::string path = dir + "/scipy.mtx";
  // The text gathers what a reader must tolerate: a header in mixed case, comment and blank lines
  // before the size, blank lines between entries, leading spaces, tabs, a carriage return, a plus
  // sign, and a position given twice.
  writeText(path,
              "%%MATRIXMARKET Matrix Coordinate INTEGER Symmetric\n"
              "%\n"
              "% written by hand, in the layout scipy.io.mmwrite uses\n"
              "\n"
              "4 4 6\n"
              "1 1 2\n"
              "\n"
              "3 1 -7\n"
              "  4   2\t5  \r\n"
              "4 4 1\n"
              "3 1 +3\n"
              "4 2 1\n"
              "\n");
  Eigen::MatrixXd expected = Eigen::MatrixXd::Zero(4, 4);
  // Each expected value carries the factor 0.5 passed to inizializza.
  expected(0, 0) = 2 * 0.5;
  expected(2, 0) = expected(0, 2) = -4 * 0.5;  // duplicates add: -7 + 3
  expected(3, 1) = expected(1, 3) = 6 * 0.5;
  expected(3, 3) = 1 * 0.5;
  Sparsa3A m;
  m.inizializza(path, 0.5);
  EXPECT_EQ(m.rows(), 4);
  EXPECT_EQ(m.cols(), 4);
  EXPECT_EQ(m.dim, 4);
  // The count equals the 6 of the size line only by chance: the duplicate at (3, 1) merges,
  // leaving 5, of which 3 are on or below the diagonal and off it or on it as 2 and 2, and
  // mirroring gives 2 + 2 * 2 = 6.
  EXPECT_EQ(m.nnz(), 6);
  EXPECT_EQ((dense(m) - expected).norm(), 0.0);

  const MatrixShape f = readShape(path);
  EXPECT_EQ(f.rows, 4);
  EXPECT_EQ(f.cols, 4);
  // readShape reports the count on the size line, before duplicates merge or mirrors are added.
  EXPECT_EQ(f.entries, 6);
  const MatrixTriplets t = readMatrixMarket(path, 2.0);
  ASSERT_EQ(t.val.size(), 10u);  // 6 entries, 4 of them off the diagonal
  Eigen::MatrixXd dt = Eigen::MatrixXd::Zero(4, 4);
  // Triplets keep duplicates apart, so they must be summed: with the factor 2, place (2, 0)
  // receives -14 and 6, together -8.
  for (std::size_t k = 0; k < t.val.size(); ++k) dt(t.row[k], t.col[k]) += t.val[k];
  // These triplets were read with factor 2 and `expected` was built with 0.5, hence the 4.
  EXPECT_EQ((dt - 4.0 * expected).norm(), 0.0);
}

// A value below the smallest double reads as what it rounds to, as strtod gives
// it: a subnormal, or a zero of the same sign.
TEST(MatrixMarket, ValuesTooSmallForADoubleReadAsTheirRounding) {
  const TempDir tempDir("mmtest");
  const std::string path = tempDir.path() + "/tiny.mtx";
  writeText(path, "%%MatrixMarket matrix coordinate real general\n2 2 3\n1 1 1e-400\n1 2 -4e-320\n2 2 1.5e-310\n");
  const MatrixTriplets t = readMatrixMarket(path, 1.0);
  ASSERT_EQ(t.val.size(), 3u);
  EXPECT_EQ(t.val[0], 0.0);
  EXPECT_EQ(t.val[1], std::strtod("-4e-320", nullptr));
  // If both the reader and strtod flushed subnormals to zero, the equality above would still hold;
  // this check would not.
  EXPECT_LT(t.val[1], 0.0);
  EXPECT_EQ(t.val[2], std::strtod("1.5e-310", nullptr));
}

TEST(MatrixMarket, SumOfFilesMatchesDenseSum) {
  const TempDir tempDir("mmtest");
  const std::string& dir = tempDir.path();
  // a.mtx is 2 x 3 and b.mtx is 4 x 4, so the first sum has to enlarge the matrix and the second
  // must not shrink it again.
  writeText(dir + "/a.mtx", "%%MatrixMarket matrix coordinate real general\n2 3 2\n1 3 1.5\n2 1 -2\n");
  writeText(dir + "/b.mtx", "%%MatrixMarket matrix coordinate real symmetric\n4 4 2\n4 1 0.25\n1 1 1\n");
  Sparsa3A m;
  m.inizializza(dir + "/a.mtx", 2.0);
  m.sommaFast(dir + "/b.mtx", -4.0);
  m.sommaFast(dir + "/a.mtx", 1.0);
  Eigen::MatrixXd expected = Eigen::MatrixXd::Zero(4, 4);
  // a.mtx enters with factors 2 and 1, together 3. b.mtx enters with -4, so its 0.25 becomes -1 at
  // both mirrored places.
  expected(0, 2) = 3 * 1.5;
  expected(1, 0) = 3 * -2.0;
  expected(3, 0) = expected(0, 3) = -1.0;
  expected(0, 0) = -4.0;
  EXPECT_EQ(m.rows(), 4);
  EXPECT_EQ(m.cols(), 4);
  EXPECT_EQ((dense(m) - expected).norm(), 0.0);
}

struct BadFile {
  const char* name;
  // A std::string, because some cases contain zero bytes, at which a C string would end.
  std::string text;
  int row;             // line the message must name
  const char* word;   // word the message must contain
};

TEST(MatrixMarket, MalformedFilesNameFileAndLine) {
  const TempDir tempDir("mmtest");
  const std::string& dir = tempDir.path();
  // Lines count from 1, comments and blank lines included. A missing size line is reported one
  // past the last line, as in "nosize", but missing entries at the last line, as in "fewer". In
  // "absurd" the announced count must not decide how much memory is taken: a std::bad_alloc is no
  // InputError and would escape the catch below.
  const BadFile cases[] = {
      {"empty", "", 1, "header"},
      {"noheader", "3 3 1\n1 1 1\n", 1, "header"},
      {"shortheader", "%%MatrixMarket matrix coordinate real\n1 1 0\n", 1, "header"},
      {"complex", "%%MatrixMarket matrix coordinate complex general\n1 1 0\n", 1, "complex"},
      {"pattern", "%%MatrixMarket matrix coordinate pattern general\n1 1 0\n", 1, "pattern"},
      {"array", "%%MatrixMarket matrix array real general\n1 1\n1\n", 1, "array"},
      {"skew", "%%MatrixMarket matrix coordinate real skew-symmetric\n1 1 0\n", 1, "skew-symmetric"},
      {"hermitian", "%%MatrixMarket matrix coordinate real hermitian\n1 1 0\n", 1, "hermitian"},
      {"nosize", "%%MatrixMarket matrix coordinate real general\n% only a comment\n", 3, "size"},
      {"badsize", "%%MatrixMarket matrix coordinate real general\n% c\n3 x 1\n1 1 1\n", 3, "size"},
      {"fewer", "%%MatrixMarket matrix coordinate real general\n3 3 3\n1 1 1\n\n2 2 1\n", 5, "entries"},
      {"absurd", "%%MatrixMarket matrix coordinate real general\n3 3 1000000000000\n1 1 1\n2 2 1", 4, "only 2 entries"},
      {"more", "%%MatrixMarket matrix coordinate real general\n3 3 1\n1 1 1\n2 2 1\n", 4, "more entries"},
      {"rowrange", "%%MatrixMarket matrix coordinate real general\n3 2 2\n1 1 1\n4 1 1\n", 4, "outside"},
      {"colrange", "%%MatrixMarket matrix coordinate real general\n3 2 2\n1 3 1\n1 1 1\n", 3, "outside"},
      {"zeroindex", "%%MatrixMarket matrix coordinate real general\n3 2 1\n0 1 1\n", 3, "outside"},
      {"badvalue", "%%MatrixMarket matrix coordinate real general\n3 3 2\n1 1 1\n2 2 1.5x\n", 4, "number"},
      {"nan", "%%MatrixMarket matrix coordinate real general\n3 3 1\n2 2 nan\n", 3, "number"},
      {"novalue", "%%MatrixMarket matrix coordinate real general\n3 3 1\n2 2\n", 3, "value"},
      {"extra", "%%MatrixMarket matrix coordinate real general\n3 3 1\n2 2 1 4\n", 3, "after the value"},
      {"intfield", "%%MatrixMarket matrix coordinate integer general\n3 3 1\n2 2 1.5\n", 3, "integer"},
      {"upper", "%%MatrixMarket matrix coordinate real symmetric\n3 3 1\n1 2 1\n", 3, "above the diagonal"},
      // the mirror of (7, 1) would lie outside an 8 x 3 shape
      {"symrect", "%%MatrixMarket matrix coordinate real symmetric\n8 3 1\n7 1 0.6\n", 2, "must be square"},
      {"overflow", "%%MatrixMarket matrix coordinate real general\n3 3 1\n2 2 -1e999\n", 3, "number"},
      // header lines without end (as /dev/zero gives) are refused, not read on
      {"zeros", std::string((16 << 20) + 1, '\0'), 1, "longer than 16 MiB"},
      // nor is an entry line without end after the entries (zero bytes to the end)
      {"zerotail", "%%MatrixMarket matrix coordinate real general\n3 3 1\n1 1 1\n" + std::string((32 << 20) + 1, '\0'), 4,
       "longer than 16 MiB"},
      {"longcomment", "%%MatrixMarket matrix coordinate real general\n%" + std::string(16 << 20, 'x') + "\n1 1 0\n", 2,
       "longer than 16 MiB"},
  };
  for (const BadFile& c : cases) {
    const std::string path = dir + "/" + c.name + ".mtx";
    writeText(path, c.text);
    for (int route = 0; route < 2; ++route) {  // a fresh read and a sum onto a matrix
      Sparsa3A m;
      // Gives both routes something to lose, for the check of nnz() after the failure.
      m.aggiungiElemento(1.0, 0, 0);
      try {
        if (route == 0) m.inizializza(path, 1.0);
        else m.sommaFast(path, 1.0);
        ADD_FAILURE() << c.name << ": accepted";
      } catch (const InputError& e) {
        const std::string msg = e.what();
        EXPECT_NE(msg.find(path), std::string::npos) << msg;
        EXPECT_NE(msg.find("line " + std::to_string(c.row) + ":"), std::string::npos) << msg;
        EXPECT_NE(msg.find(c.word), std::string::npos) << msg;
        // Even the entry added beforehand must be gone, in a sum as well as in a fresh read, so a
        // caller cannot go on with half a matrix.
        EXPECT_EQ(m.nnz(), 0) << c.name << ": a failed read leaves a matrix behind";
      }
    }
  }
  const std::string missingPath = dir + "/missing.mtx";
  Sparsa3A m;
  try {
    m.inizializza(missingPath, 1.0);
    ADD_FAILURE() << "missing file accepted";
  } catch (const InputError& e) {
    // Without a file there is no line to name, so only the path is required.
    EXPECT_NE(std::string(e.what()).find(missingPath), std::string::npos) << e.what();
  }
  EXPECT_THROW(readShape(missingPath), InputError);
  // Failure to open a file for writing is reported with the same exception type as failure to read
  // one.
  EXPECT_THROW(m.scrivi(dir + "/no/such/dir/x.mtx"), InputError);
}

}  // namespace
