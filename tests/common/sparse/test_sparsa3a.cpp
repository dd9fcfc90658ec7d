// Sparsa3A against dense Eigen computations: products of rectangular matrices,
// shared scaled/shifted copies, transpose, Gershgorin bounds, element access.
#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <random>
#include <cstring>
#include <limits>
#include <vector>

#include "sparse/Sparsa3A.h"
#include "support/temp_dir.h"

namespace {

// A random sparse matrix with repeated positions (which add) and a trailing empty
// row and column; `d` receives the same matrix dense.
void randomMatrix(Sparsa3A& m, Eigen::MatrixXd& d, int rows, int cols, int entries, unsigned seed, bool symmetric) {
  std::mt19937 gen(seed);
  std::uniform_int_distribution<int> ri(0, rows - 2), ci(0, cols - 2);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  d = Eigen::MatrixXd::Zero(rows, cols);
  for (int k = 0; k < entries; ++k) {
    int i = ri(gen), j = ci(gen);
    double v = u(gen);
    m.aggiungiElemento(v, i, j);
    d(i, j) += v;
    if (symmetric && i != j) {
      m.aggiungiElemento(v, j, i);
      d(j, i) += v;
    }
  }
  m.setShape(rows, cols);
}

Eigen::VectorXd product(MatriceSparsa& m, const Eigen::VectorXd& x, long rows) {
  Eigen::VectorXd y = Eigen::VectorXd::Constant(rows, 123.0);  // stale content is overwritten
  m.Moltiplica(y.data(), x.data());
  return y;
}

TEST(Sparsa3A, ProductMatchesDenseForRectangularMatrices) {
  struct Case {
    int rows, cols, entries;
  };
  // The last case is large enough for the product to run on several threads.
  for (const Case c : {Case{7, 4, 12}, Case{40, 90, 600}, Case{3000, 2000, 120000}}) {
    Sparsa3A m;
    Eigen::MatrixXd d;
    randomMatrix(m, d, c.rows, c.cols, c.entries, unsigned(c.rows), false);
    EXPECT_EQ(m.rows(), c.rows);
    EXPECT_EQ(m.cols(), c.cols);
    EXPECT_EQ(m.dim, std::max(c.rows, c.cols));
    const Eigen::VectorXd x = Eigen::VectorXd::Random(c.cols);
    EXPECT_LT((product(m, x, c.rows) - d * x).norm(), 1e-12 * (1.0 + (d * x).norm())) << c.rows;
  }
}

TEST(Sparsa3A, SharedCopyAppliesItsOwnScaleAndShift) {
  Sparsa3A m;
  Eigen::MatrixXd d;
  randomMatrix(m, d, 60, 45, 500, 11, false);
  const Eigen::VectorXd x = Eigen::VectorXd::Random(45);
  Eigen::MatrixXd eye = Eigen::MatrixXd::Identity(60, 45);

  MatriceSparsa* c = nullptr;
  m.copiasu(c);
  c->trasforma(-2.5, 0.75);
  c->trasforma(1.0, 0.25);  // transformations compose
  auto* cs = static_cast<Sparsa3A*>(c);
  EXPECT_EQ(cs->values(), m.values()) << "the copy must share the coefficients";
  EXPECT_LT((product(*c, x, 60) - (-2.5 * d + 1.0 * eye) * x).norm(), 1e-12);
  EXPECT_LT((product(m, x, 60) - d * x).norm(), 1e-12) << "the original changed";

  Sparsa3A v;
  v.inizializza(*cs);  // a copy of the copy keeps its transformation
  v.trasforma(2.0, 0.0);
  EXPECT_LT((product(v, x, 60) - 2.0 * (-2.5 * d + eye) * x).norm(), 1e-12);
  EXPECT_LT((product(*c, x, 60) - (-2.5 * d + eye) * x).norm(), 1e-12);
  delete c;

  // Changing a shared copy's entries leaves the other holders alone.
  v.aggiungiElemento(10.0, 3, 4);
  Eigen::MatrixXd dv = 2.0 * (-2.5 * d + eye);
  dv(3, 4) += 10.0;
  EXPECT_LT((product(v, x, 60) - dv * x).norm(), 1e-12);
  EXPECT_NE(v.values(), m.values());
  EXPECT_LT((product(m, x, 60) - d * x).norm(), 1e-12);
  for (long i : {0L, 3L, 59L})
    for (long j : {0L, 4L, 44L}) EXPECT_DOUBLE_EQ(v.element(i, j), dv(i, j)) << i << "," << j;
}

// The block product equals separate dense products, vector by vector, with each
// vector's factor, the operator's scale and shift, and the dot products, for
// groups of every size up to eight (strides 2, 4 and 8 of the interleaved copy).
TEST(Sparsa3A, BlockProductMatchesSeparateProducts) {
  struct Case {
    int n, entries, nv;
  };
  for (const Case c : {Case{50, 300, 1}, Case{50, 300, 2}, Case{50, 300, 3}, Case{2500, 150000, 4},
                       Case{50, 300, 5}, Case{2500, 150000, 6}, Case{2500, 150000, 7}, Case{2500, 150000, 8}}) {
    Sparsa3A m;
    Eigen::MatrixXd d;
    randomMatrix(m, d, c.n, c.n, c.entries, unsigned(c.nv), true);
    m.trasforma(-1.5, 0.25);
    const Eigen::MatrixXd expected = -1.5 * d + 0.25 * Eigen::MatrixXd::Identity(c.n, c.n);
    const Eigen::MatrixXd X = Eigen::MatrixXd::Random(c.n, c.nv);
    Eigen::MatrixXd Y = Eigen::MatrixXd::Constant(c.n, c.nv, 99.0);
    std::vector<const double*> in(c.nv);
    std::vector<double*> out(c.nv);
    std::vector<double> factors(c.nv), dots(c.nv);
    for (int k = 0; k < c.nv; ++k) {
      in[k] = X.col(k).data();
      out[k] = Y.col(k).data();
      factors[k] = 0.5 + k;
    }
    m.multiplyBlock(out.data(), in.data(), factors.data(), c.nv, dots.data());
    for (int k = 0; k < c.nv; ++k) {
      const Eigen::VectorXd y = factors[k] * (expected * X.col(k));
      EXPECT_LT((Y.col(k) - y).norm(), 1e-12 * (1.0 + y.norm())) << c.n << " vector " << k;
      EXPECT_NEAR(dots[k], X.col(k).dot(y), 1e-11 * (1.0 + std::abs(X.col(k).dot(y)))) << c.n << " vector " << k;
      // Alone, the vector gets the same bits as in the group, its dot product
      // too.
      std::vector<double> alone(c.n);
      double* o = alone.data();
      double dot = 0.0;
      m.multiplyBlock(&o, &in[k], &factors[k], 1, &dot);
      EXPECT_EQ(0, std::memcmp(alone.data(), out[k], c.n * sizeof(double))) << c.n << " vector " << k;
      EXPECT_EQ(0, std::memcmp(&dot, &dots[k], sizeof dot)) << c.n << " vector " << k;
    }
  }
}

TEST(Sparsa3A, TransposeExchangesRowsAndColumns) {
  Sparsa3A m;
  Eigen::MatrixXd d;
  randomMatrix(m, d, 30, 70, 400, 5, false);
  Sparsa3A copy;
  copy.inizializza(m);
  m.transpose();
  EXPECT_EQ(m.rows(), 70);
  EXPECT_EQ(m.cols(), 30);
  EXPECT_EQ(m.dim, 70);
  const Eigen::VectorXd x = Eigen::VectorXd::Random(30);
  EXPECT_LT((product(m, x, 70) - d.transpose() * x).norm(), 1e-12);
  EXPECT_EQ(copy.rows(), 30) << "a copy shares coefficients but not the transposition";
  const Eigen::VectorXd y = Eigen::VectorXd::Random(70);
  EXPECT_LT((product(copy, y, 30) - d * y).norm(), 1e-12);
}

TEST(Sparsa3A, GershgorinBoundsEncloseTheSpectrum) {
  Sparsa3A m;
  Eigen::MatrixXd d;
  randomMatrix(m, d, 80, 80, 700, 3, true);
  for (int k = 0; k < 79; ++k) {  // a diagonal, so the bound is not trivially wide
    m.aggiungiElemento(0.1 * k, k, k);
    d(k, k) += 0.1 * k;
  }
  struct Case {
    double a, b;
  };
  for (const Case c : {Case{1.0, 0.0}, Case{-3.0, 2.0}, Case{0.5, -7.0}}) {
    Sparsa3A t;
    t.inizializza(m);
    t.trasforma(c.a, c.b);
    t.gohersch();
    Eigen::MatrixXd dt = c.a * d + c.b * Eigen::MatrixXd::Identity(80, 80);
    Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> es(dt);
    const double emax = es.eigenvalues().maxCoeff(), emin = es.eigenvalues().minCoeff();
    EXPECT_GE(t.goherschMax(), emax - 1e-12) << c.a;
    EXPECT_LE(t.goherschMin(), emin + 1e-12) << c.a;
    // The bound is the largest row centre plus radius, computed here from the dense matrix.
    double hi = -1e300;
    for (int i = 0; i < 80; ++i) hi = std::max(hi, dt(i, i) + dt.row(i).cwiseAbs().sum() - std::abs(dt(i, i)));
    EXPECT_NEAR(t.goherschMax(), hi, 1e-12) << c.a;
  }
}

TEST(Sparsa3A, ClearingAndReuse) {
  Sparsa3A m;
  m.aggiungiElemento(1.0, 4, 2);
  m.aggiungiElemento(2.0, 4, 2);
  EXPECT_EQ(m.nnz(), 1);
  EXPECT_EQ(m.element(4, 2), 3.0);
  EXPECT_THROW(m.setShape(3, 3), std::invalid_argument);
  m.pulisci();
  EXPECT_EQ(m.rows(), 0);
  EXPECT_EQ(m.nnz(), 0);
  EXPECT_EQ(m.dim, 0);
  m.aggiungiElemento(5.0, 0, 1);
  EXPECT_EQ(m.rows(), 1);
  EXPECT_EQ(m.cols(), 2);
  EXPECT_EQ(m.element(0, 1), 5.0);
}


// Composing from matrices in memory gives, bit for bit, what composing from the
// files they write gives: symmetric and general, scaled and shifted, with and
// without stored diagonal entries, added to a matrix that already has entries.
TEST(Sparsa3A, SumOfMatricesInMemoryEqualsSumOfTheirFiles) {
  TempDir dir("sparsa_sum_");
  struct Case { bool symmetric; double scale, shift; };
  const Case cases[] = {{true, 1.0, 0.0}, {true, 0.37, -1.0 / 3.0}, {false, -2.5, 0.0}, {false, 0.7, 0.1}};
  Sparsa3A fromMemory, fromFiles;
  Eigen::MatrixXd dense;
  randomMatrix(fromMemory, dense, 9, 9, 12, 41, true);
  randomMatrix(fromFiles, dense, 9, 9, 12, 41, true);
  unsigned seed = 7;
  const double weights[] = {0.3, -1.7, 2.0 / 3.0, 1e-3};
  int n = 0;
  for (const Case& c : cases) {
    Sparsa3A term;
    randomMatrix(term, dense, 9, 9, 30, ++seed, c.symmetric);
    for (int i = 0; i < 8; i += 2) term.aggiungiElemento(0.1 * (i + 1) / 3.0, i, i);  // stored diagonal entries
    term.trasforma(c.scale, c.shift);
    const std::string path = dir / ("term" + std::to_string(n) + ".mtx");
    term.scrivi(path);
    fromMemory.sommaFast(term, weights[n]);
    fromFiles.sommaFast(path, weights[n]);
    ++n;
  }
  ASSERT_EQ(fromMemory.nnz(), fromFiles.nnz());
  ASSERT_EQ(fromMemory.rows(), fromFiles.rows());
  const long nnz = fromMemory.nnz();
  EXPECT_TRUE(std::equal(fromMemory.rowPtr(), fromMemory.rowPtr() + fromMemory.rows() + 1, fromFiles.rowPtr()));
  EXPECT_TRUE(std::equal(fromMemory.colIdx(), fromMemory.colIdx() + nnz, fromFiles.colIdx()));
  EXPECT_EQ(std::memcmp(fromMemory.values(), fromFiles.values(), nnz * sizeof(double)), 0);
  EXPECT_THROW(fromMemory.sommaFast(fromMemory, 1.0), std::invalid_argument);
}

}  // namespace

// On more threads than cores, threads take over each other's rows from run to
// run; every row is still summed once, as on one thread, and the dot products,
// added piece by piece, repeat bit for bit.
TEST(Sparsa3A, BlockProductRepeatsBitForBitOnFourThreads) {
  Sparsa3A m;
  Eigen::MatrixXd d;
  randomMatrix(m, d, 3000, 3000, 200000, 11, true);  // above the size where products use threads
  const Eigen::MatrixXd X = Eigen::MatrixXd::Random(3000, 3);
  Eigen::MatrixXd Y(3000, 3), oneThread(3000, 3);
  const double* in[3] = {X.col(0).data(), X.col(1).data(), X.col(2).data()};
  double* out[3] = {Y.col(0).data(), Y.col(1).data(), Y.col(2).data()};
  double* outOneThread[3] = {oneThread.col(0).data(), oneThread.col(1).data(), oneThread.col(2).data()};
  const double ones[3] = {1, 1, 1};
  double firstDots[3], dots[3];
  m.threads = 1;
  m.multiplyBlock(outOneThread, in, ones, 3, dots);
  m.threads = 4;
  m.multiplyBlock(out, in, ones, 3, firstDots);
  for (int r = 0; r < 30; ++r) {
    Y.setConstant(std::numeric_limits<double>::quiet_NaN());
    m.multiplyBlock(out, in, ones, 3, dots);
    EXPECT_EQ(0, std::memcmp(Y.data(), oneThread.data(), sizeof(double) * Y.size())) << r;
    EXPECT_EQ(0, std::memcmp(dots, firstDots, sizeof dots)) << r;
  }
}

// Rows handed over whole are the same matrix, bit for bit, as the same entries
// added one by one; rows out of order or out of range are refused and leave the
// matrix as it was.
TEST(Sparsa3A, RowsHandedOverEqualEntriesAddedOneByOne) {
  Sparsa3A byEntry;
  Eigen::MatrixXd d;
  randomMatrix(byEntry, d, 300, 200, 4000, 7u, false);
  std::vector<long> ptr(byEntry.rowPtr(), byEntry.rowPtr() + byEntry.rows() + 1);
  std::vector<int> col(byEntry.colIdx(), byEntry.colIdx() + byEntry.nnz());
  std::vector<double> val(byEntry.values(), byEntry.values() + byEntry.nnz());
  Sparsa3A byRow;
  byRow.setRows(byEntry.rows(), byEntry.cols(), ptr, col, val);
  EXPECT_EQ(byRow.rows(), 300);
  EXPECT_EQ(byRow.cols(), 200);
  ASSERT_EQ(byRow.nnz(), byEntry.nnz());
  EXPECT_TRUE(std::equal(col.begin(), col.end(), byRow.colIdx()));
  EXPECT_EQ(std::memcmp(val.data(), byRow.values(), val.size() * sizeof(double)), 0);
  const Eigen::VectorXd x = Eigen::VectorXd::Random(200);
  EXPECT_LT((product(byRow, x, 300) - d * x).norm(), 1e-12 * (1.0 + (d * x).norm()));

  struct Bad {
    const char* what;
    std::vector<long> ptr;
    std::vector<int> col;
  };
  for (const Bad& bad : {Bad{"columns not ascending", {0, 2, 2}, {1, 0}},
                         Bad{"a column twice", {0, 2, 2}, {1, 1}},
                         Bad{"a column out of range", {0, 1, 1}, {3}},
                         Bad{"row starts past the entries", {0, 1, 3}, {0}},
                         Bad{"row starts decreasing", {0, 2, 1}, {0}}}) {
    Sparsa3A m;
    m.aggiungiElemento(5.0, 1, 1);
    const std::vector<double> values(bad.col.size(), 1.0);
    EXPECT_THROW(m.setRows(2, 3, bad.ptr, bad.col, values), std::invalid_argument) << bad.what;
    EXPECT_EQ(m.element(1, 1), 5.0) << bad.what;
    EXPECT_EQ(m.nnz(), 1) << bad.what;
  }
}
