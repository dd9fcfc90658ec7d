// The accumulation at full precision: random sparse Hamiltonians and dipole
// matrices small enough for the 250-step chains to be exact, against the dense
// sum over final states.
#include "osprey/accumulaspettro.h"

#include "krylov/Risolutore.h"
#include "support/osprey_run.h"
#include "spectral/thermal.h"

namespace {

// Compares the spectrum accumulated through sparse matrices with a dense reference built from the
// same random matrices. The helper copies nonzero entries column by column and then sets the
// shape, which the entries alone cannot give when the last rows or columns are zero. The ground
// matrix is diagonalised first, because its eigenvalues and eigenvectors, and the sum derived from
// them, are inputs of the accumulation.
void fillFromDense(Sparsa3A& s, const Eigen::MatrixXd& m) {
  for (int j = 0; j < m.cols(); ++j)
    for (int i = 0; i < m.rows(); ++i)
      if (m(i, j) != 0.0) s.aggiungiElemento(m(i, j), i, j);
  s.setShape(m.rows(), m.cols());
}

}  // namespace

TEST(SpectrumAccumulation, MatchesDenseSumOverFinalStatesWithThermalWeights) {
  struct Case {
    int nGround, nExcited;
    unsigned seed;
  };
  for (const Case& c : {Case{60, 250, 1u}, Case{150, 120, 2u}}) {
    SCOPED_TRACE(c.seed);
    std::mt19937 g(c.seed);
    const Eigen::MatrixXd Hb = test_support::randomSymmetric(c.nGround, 0.05, 2.0, g);
    const Eigen::MatrixXd Hx = test_support::randomSymmetric(c.nExcited, 0.05, 3.0, g);
    std::array<Eigen::MatrixXd, 3> D;
    for (int p = 0; p < 3; ++p) D[p] = test_support::randomRectangular(c.nExcited, c.nGround, 0.1 * (p + 1), g);
    D[2] *= 3.0;  // a stronger polarisation must weigh more

    const Eigen::VectorXd Eb = Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd>(Hb).eigenvalues();
    const Eigen::VectorXd Ex = Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd>(Hx).eigenvalues();
    // DENE is 1.625 times the gap from the lowest to the fifth level, so that several ground
    // states take part; at a distance of 8 temp the fifth has a Boltzmann factor of exp(-8), about
    // 3e-4.
    const double temp = (Eb(4) - Eb(0)) / 8.0, DENE = 13.0 * temp;
    const double e1 = Ex(0) - Eb(0) - 0.5, e2 = Ex(c.nExcited - 1) - Eb(0) + 0.5;
    const int np = 80;
    const test_support::WidthTable widths = {{e1 + 0.5, 0.02}, {0.5 * (e1 + e2), 0.05}, {e2 - 0.5, 0.2}};

    test_support::RunFolder dir;
    test_support::writeWidthTable(dir / "tab", widths);
    Linear_Interpolation<double, double> broadening;
    broadening.read_file(dir / "tab", 2, 1);
    Sparsa3A dipoles[3], Hbase, Hex;
    for (int p = 0; p < 3; ++p) fillFromDense(dipoles[p], D[p]);
    fillFromDense(Hbase, Hb);
    fillFromDense(Hex, Hx);
    uMatrix<double> eVect, eVal;
    Risolutore H;
    H.inizializza(Hbase);
    H.diagonalizzaH(DENE, eVect, eVal);
    const double sommapart = calcolasommapart(eVal, temp);
    // Room for one vector of excited length per polarisation.
    std::vector<double> dipoleImages(3 * Hex.dim);
    std::vector<std::array<double, 3>> spectrum(np, {0.0, 0.0, 0.0});

    testing::internal::CaptureStdout();
    osprey::accumulaspettro(dipoles, Hex, eVal, eVect, temp, sommapart, e1, e2, np, broadening, dipoleImages.data(), spectrum);
    const std::string out = testing::internal::GetCapturedStdout();

    int populated = 0;
    const auto expected = test_support::denseSpectrum(Hb, Hx, D, temp, DENE, e1, e2, np, widths, &populated);
    ASSERT_GE(populated, 4);
    ASSERT_LE(populated, 12);
    // The pair of messages is expected once per populated state and polarisation, so 5 states give
    // 15.
    EXPECT_EQ(test_support::countOccurrences(out, " passeggio \n passeggio OK\n"), 3 * populated);
    // The tolerance is relative to each expected value, so weak points are held to the same
    // precision as peaks.
    for (int ne = 0; ne < np; ++ne)
      for (int p = 0; p < 3; ++p)
        EXPECT_NEAR(spectrum[ne][p], expected[ne][p], 1e-8 * expected[ne][p]) << "point " << ne << " polarisation " << p;
  }
}
