// osprey end to end on files it reads: two weighted ingredients per Hamiltonian,
// random dipole files, a non-constant broadening table; the result file against
// the dense sum over final states (to the precision of its "%e" numbers).
#include "support/osprey_run.h"

namespace {

// Seeded random Hamiltonians and dipoles go through input files into osprey, and the messages and
// result file it leaves are compared with a dense reference. makeProblem fixes the matrices first
// and then derives temperature, energy window, grid and width table from their eigenvalues, so a
// changed Hamiltonian moves the settings with it. checkRun splits each Hamiltonian into two
// weighted files, runs the program in a fresh folder and hands the same Problem to denseSpectrum.
struct Problem {
  Eigen::MatrixXd Hb, Hx;
  std::array<Eigen::MatrixXd, 3> D;
  double temp = 0.0, DENE = 0.0, e1 = 0.0, e2 = 0.0;
  int np = 0;
  test_support::WidthTable widths;
};

// Random problem; with `degenerate` the lowest ground level is two-fold.
Problem makeProblem(int nGround, int nExcited, int np, bool degenerate, unsigned seed) {
  std::mt19937 g(seed);
  Problem p;
  p.Hb = test_support::randomSymmetric(nGround, 0.1, 2.0, g);
  if (degenerate) {
    Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> s(p.Hb);
    Eigen::VectorXd E = s.eigenvalues();
    // Eigenvalues come in ascending order, so this lifts the lowest pair onto one energy; at least
    // two ground states are needed.
    E(1) = E(0);
    p.Hb = s.eigenvectors() * E.asDiagonal() * s.eigenvectors().transpose();
    // Averaging with the transpose removes rounding asymmetry; eval() is needed because p.Hb
    // stands on both sides.
    p.Hb = 0.5 * (p.Hb + p.Hb.transpose()).eval();
  }
  p.Hx = test_support::randomSymmetric(nExcited, 0.05, 3.0, g);
  p.D[0] = test_support::randomRectangular(nExcited, nGround, 0.1, g);
  p.D[1] = 0.5 * test_support::randomRectangular(nExcited, nGround, 0.05, g);
  p.D[2] = Eigen::MatrixXd::Zero(nExcited, nGround);  // no allowed transition: must add nothing
  const Eigen::VectorXd Eb = Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd>(p.Hb).eigenvalues();
  const Eigen::VectorXd Ex = Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd>(p.Hx).eigenvalues();
  // Needs four ground levels when not degenerate. If Eb(3) - Eb(0) is 6, temp is 1 and DENE 13, so
  // the four lowest levels lie within DENE of the lowest.
  p.temp = degenerate ? 0.0 : (Eb(3) - Eb(0)) / 6.0;
  p.DENE = degenerate ? 0.01 : 13.0 * p.temp;
  p.e1 = Ex(nExcited - 1) - Eb(0) + 0.3;  // descending grid
  p.e2 = Ex(0) - Eb(0) - 0.3;
  p.np = np;
  // The knots must ascend, so e2, the low end, comes first although the grid starts at e1.
  p.widths = {{p.e2, 0.03}, {0.5 * (p.e1 + p.e2), 0.08}, {p.e1, 0.15}};
  return p;
}

// Writes the inputs (each Hamiltonian as 0.8 R + (-0.4) S, S chosen so that the sum
// is H), runs osprey and checks the result file against the dense reference.
void checkRun(const Problem& p, bool longForm) {
  test_support::RunFolder dir;
  std::mt19937 g(7);
  // Must agree with the texts "0.8" and "-0.4" in the items and expected messages; w2 is also a
  // divisor below, so it cannot be zero.
  const double w1 = 0.8, w2 = -0.4;
  const Eigen::MatrixXd Rb = test_support::randomSymmetric(p.Hb.rows(), 0.05, 1.0, g);
  const Eigen::MatrixXd Rx = test_support::randomSymmetric(p.Hx.rows(), 0.05, 1.0, g);
  test_support::writeMatrix(dir / "hb1", Rb, true);
  test_support::writeMatrix(dir / "hb2", (p.Hb - w1 * Rb) / w2);
  test_support::writeMatrix(dir / "hx1", Rx);
  test_support::writeMatrix(dir / "hx2", (p.Hx - w1 * Rx) / w2, true);
  const char* dipoleNames[3] = {"dp", "dz", "dm"};
  for (int i = 0; i < 3; ++i) test_support::writeMatrix(dir / dipoleNames[i], p.D[i]);
  test_support::writeWidthTable(dir / "tab", p.widths);
  auto num = [](double x) {
    char s[40];
    // Seventeen significant digits bring a double back unchanged, so osprey and the reference use
    // the same settings.
    std::snprintf(s, sizeof s, "%.17g", x);
    return std::string(s);
  };
  std::vector<std::string> items = {"dp", "dz", "dm", "2", "hb1", "0.8", "hb2", "-0.4", "hx1", "hx2",
                                    num(p.DENE), num(p.temp), num(p.e1), num(p.e2), std::to_string(p.np), "tab"};
  const std::string resultFile = longForm ? "spettro.dat" : "risultato";
  if (longForm)
    for (const char* x : {"ignored", "-7", "spettro.dat"}) items.push_back(x);

  const test_support::RunResult e = test_support::runOsprey(dir, items);
  ASSERT_EQ(e.status, 0) << e.err;
  EXPECT_EQ(e.out.rfind("Hello, World!\n aggiungo il file hb1  con peso 0.8\n aggiungo il file hb2  con peso -0.4\n"
                        " aggiungo il file hx1  con peso 0.8\n aggiungo il file hx2  con peso -0.4\n",
                        0),
            0u)
      << e.out;
  EXPECT_NE(e.out.find(" stampo\n"), std::string::npos);

  int populated = 0;
  const auto expected = test_support::denseSpectrum(p.Hb, p.Hx, p.D, p.temp, p.DENE, p.e1, p.e2, p.np, p.widths, &populated);
  EXPECT_GE(populated, p.temp > 0.0 ? 3 : 2);
  // One message pair for each populated state and dipole, the all-zero dipole included: 3 states
  // give 9.
  EXPECT_EQ(test_support::countOccurrences(e.out, " passeggio \n passeggio OK\n"), 3 * populated);
  const auto lines = test_support::readResult(dir / resultFile);
  ASSERT_EQ(static_cast<int>(lines.size()), p.np);
  for (int ne = 0; ne < p.np; ++ne) {
    const double w = test_support::gridPoint(ne, p.np, p.e1, p.e2) * 27.2;
    EXPECT_NEAR(lines[ne][0], w, 1e-6 * std::abs(w));
    // The tolerance is purely relative, so an expected zero must be met exactly.
    for (int k = 0; k < 2; ++k) EXPECT_NEAR(lines[ne][k + 1], expected[ne][k], 1e-6 * expected[ne][k]) << ne;
    EXPECT_EQ(lines[ne][3], 0.0);
  }
}

}  // namespace

TEST(OspreyEndToEnd, ThermalSpectrumOfWeightedIngredientsMatchesDenseReference) {
  checkRun(makeProblem(40, 200, 60, false, 11), false);
}

TEST(OspreyEndToEnd, SinglePointLongFormAndZeroTemperatureDegenerateLevel) {
  struct Case {
    int np;
    bool degenerate, longForm;
  };
  // The single-point case keeps a positive temperature; the degenerate one runs at temp = 0.
  for (const Case& c : {Case{1, false, true}, Case{25, true, false}}) {
    SCOPED_TRACE(c.np);
    checkRun(makeProblem(30, 90, c.np, c.degenerate, 5), c.longForm);
  }
}
