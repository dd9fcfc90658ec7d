// osprey on an excited Hamiltonian of dimension 10^5: a random 30-level block that
// the dipoles reach, beside a large sparse banded part that they do not. The run
// must take a few processor seconds, and the spectrum is the dense one of the small block (the
// large part still enters every product and the Gershgorin shift).
#include "support/osprey_run.h"

TEST(OspreyLarge, HundredThousandLevelsInSeconds) {
  const int nExcited = 100000, nBlock = 30, nGround = 20, np = 40;
  std::mt19937 g(21);
  const Eigen::MatrixXd A = test_support::randomSymmetric(nBlock, 0.3, 2.0, g);
  const Eigen::MatrixXd Hb = test_support::randomSymmetric(nGround, 0.3, 1.0, g);
  std::array<Eigen::MatrixXd, 3> D;
  for (int p = 0; p < 3; ++p) D[p] = test_support::randomRectangular(nBlock, nGround, 0.2, g);

  test_support::RunFolder dir;
  // Lower triangle of the excited Hamiltonian: block A, then the banded part with
  // a coupling two rows back and one scattered coupling per row.
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::vector<std::tuple<int, int, double>> entries;
  for (int j = 0; j < nBlock; ++j)
    for (int i = j; i < nBlock; ++i)
      if (A(i, j) != 0.0) entries.emplace_back(i, j, A(i, j));
  for (int i = nBlock; i < nExcited; ++i) {
    entries.emplace_back(i, i, 8.0 * u(g));
    if (i - 1 >= nBlock) entries.emplace_back(i, i - 1, 0.5 * u(g));
    if (i - 2 >= nBlock) entries.emplace_back(i, i - 2, 0.2 * u(g));
    const int j = nBlock + static_cast<int>((i - nBlock) * 0.5 * (1.0 + u(g)));
    if (j < i - 2) entries.emplace_back(i, j, 0.1 * u(g));
  }
  FILE* f = std::fopen((dir / "hx").c_str(), "w");
  std::fprintf(f, "%%%%MatrixMarket matrix coordinate real symmetric\n%d %d %zu\n", nExcited, nExcited, entries.size());
  for (const auto& [i, j, v] : entries) std::fprintf(f, "%d %d %.17g\n", i + 1, j + 1, v);
  std::fclose(f);
  const char* dipoleNames[3] = {"dp", "dz", "dm"};
  for (int p = 0; p < 3; ++p) {
    Eigen::MatrixXd padded = Eigen::MatrixXd::Zero(nExcited, nGround);
    padded.topRows(nBlock) = D[p];
    test_support::writeMatrix(dir / dipoleNames[p], padded);
  }
  test_support::writeMatrix(dir / "hb", Hb, true);
  const Eigen::VectorXd Eb = Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd>(Hb).eigenvalues();
  const Eigen::VectorXd Ea = Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd>(A).eigenvalues();
  const double temp = (Eb(2) - Eb(0)) / 12.0, DENE = 13.0 * temp;
  const double e1 = Ea(0) - Eb(0) - 0.5, e2 = Ea(nBlock - 1) - Eb(0) + 0.5;
  const test_support::WidthTable widths = {{e1, 0.05}, {e2, 0.1}};
  test_support::writeWidthTable(dir / "tab", widths);
  char numbers[4][40];
  for (int k = 0; k < 4; ++k) std::snprintf(numbers[k], 40, "%.17g", std::array<double, 4>{DENE, temp, e1, e2}[k]);

  // Passive OpenMP waiting: when the tests run side by side on two cores, spinning
  // threads of one program would stall the other's parallel regions.
  const test_support::RunResult e = test_support::runOsprey(dir, {"dp", "dz", "dm", "1", "hb", "1", "hx", numbers[0], numbers[1], numbers[2],
                                             numbers[3], std::to_string(np), "tab"},
                                       "OMP_WAIT_POLICY=passive");
  ASSERT_EQ(e.status, 0) << e.err;
  // Processor time, not wall time: the machine may be shared with other jobs.
  // The sanitizers make every access several times dearer, so a sanitized
  // build gets a wider bound.
#if defined(__SANITIZE_ADDRESS__)
  const double cpuBound = 60.0;
#else
  const double cpuBound = 10.0;
#endif
  EXPECT_LT(e.cpu, cpuBound);
  RecordProperty("osprey_cpu_seconds", std::to_string(e.cpu));

  const auto expected = test_support::denseSpectrum(Hb, A, D, temp, DENE, e1, e2, np, widths);
  const auto lines = test_support::readResult(dir / "risultato");
  ASSERT_EQ(static_cast<int>(lines.size()), np);
  for (int ne = 0; ne < np; ++ne)
    for (int p = 0; p < 3; ++p) EXPECT_NEAR(lines[ne][p + 1], expected[ne][p], 2e-6 * expected[ne][p]) << ne;
}
