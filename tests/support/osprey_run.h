// Helpers of the osprey tests: scratch folders, input files, running the built
// program (found through PROGRAM_DIR, which the test build defines), and the
// dense reference spectrum computed with Eigen. The writers do not check that a
// file could be written; the dense spectrum costs two dense eigendecompositions,
// O(n^3), and O(states x np x n) for the sums, so it is meant for small matrices.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <Eigen/Dense>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/temp_dir.h"

namespace test_support {

// A fresh folder for one test, removed with everything in it at its end.
struct RunFolder : TempDir {
  RunFolder() : TempDir("osprey_test_") {}
};

inline bool fileExists(const std::string& path) { return std::filesystem::exists(path); }

inline std::string readFile(const std::string& path) {
  std::ifstream f(path);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Writes the non-zero elements of m as Matrix Market; `symmetric` stores only the
// lower triangle of a symmetric m.
inline void writeMatrix(const std::string& path, const Eigen::MatrixXd& m, bool symmetric = false) {
  std::vector<std::array<long, 2>> pos;
  for (long j = 0; j < m.cols(); ++j)
    for (long i = symmetric ? j : 0; i < m.rows(); ++i)
      if (m(i, j) != 0.0) pos.push_back({i, j});
  FILE* f = std::fopen(path.c_str(), "w");
  std::fprintf(f, "%%%%MatrixMarket matrix coordinate real %s\n%% test matrix\n%ld %ld %zu\n",
               symmetric ? "symmetric" : "general", static_cast<long>(m.rows()),
               static_cast<long>(m.cols()), pos.size());
  for (const auto& p : pos) std::fprintf(f, "%ld %ld %.17g\n", p[0] + 1, p[1] + 1, m(p[0], p[1]));
  std::fclose(f);
}

using WidthTable = std::vector<std::pair<double, double>>;

inline void writeWidthTable(const std::string& path, const WidthTable& t) {
  std::ofstream f(path);
  f << "# energy  half-width\n";
  f.precision(17);
  for (const auto& r : t) f << r.first << "  " << r.second << "\n";
}

// Width of table t at x: linear inside, constant outside.
inline double widthAt(const WidthTable& t, double x) {
  if (x <= t.front().first) return t.front().second;
  for (std::size_t i = 1; i < t.size(); ++i)
    if (x <= t[i].first) {
      const double u = (x - t[i - 1].first) / (t[i].first - t[i - 1].first);
      return t[i - 1].second + u * (t[i].second - t[i - 1].second);
    }
  return t.back().second;
}

// Random symmetric n x n matrix: diagonal uniform in [-spread, spread], each
// off-diagonal pair present with probability `density`, Gaussian of width 0.3.
inline Eigen::MatrixXd randomSymmetric(int n, double density, double spread, std::mt19937& g) {
  std::uniform_real_distribution<double> u(0.0, 1.0);
  std::normal_distribution<double> gauss(0.0, 0.3);
  Eigen::MatrixXd m = Eigen::MatrixXd::Zero(n, n);
  for (int i = 0; i < n; ++i) {
    m(i, i) = spread * (2.0 * u(g) - 1.0);
    for (int j = 0; j < i; ++j)
      if (u(g) < density) m(i, j) = m(j, i) = gauss(g);
  }
  return m;
}

// Random rows x cols matrix, each element present with probability `density`.
inline Eigen::MatrixXd randomRectangular(int rows, int cols, double density, std::mt19937& g) {
  std::uniform_real_distribution<double> u(0.0, 1.0);
  std::normal_distribution<double> gauss(0.0, 1.0);
  Eigen::MatrixXd m = Eigen::MatrixXd::Zero(rows, cols);
  for (int j = 0; j < cols; ++j)
    for (int i = 0; i < rows; ++i)
      if (u(g) < density) m(i, j) = gauss(g);
  return m;
}

// Grid point ne of np points from e1 to e2 (a single point is e1).
inline double gridPoint(int ne, int np, double e1, double e2) {
  return np == 1 ? e1 : e1 + ne * (e2 - e1) / (np - 1);
}

// The thermally averaged absorption spectrum by dense diagonalisation:
//   sum_k w_k sum_f |<f|D_p|k>|^2 eps(w) / ((w - (E_f - E_k))^2 + eps(w)^2)
// over the ground states within DENE of the lowest whose Boltzmann exponent
// exceeds -12 (at temp = 0: the states of the lowest level, equal weights).
inline std::vector<std::array<double, 3>> denseSpectrum(const Eigen::MatrixXd& Hb, const Eigen::MatrixXd& Hx,
                                                       const std::array<Eigen::MatrixXd, 3>& D, double temp,
                                                       double DENE, double e1, double e2, int np,
                                                       const WidthTable& broadening, int* populated = nullptr) {
  Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> ground(Hb), excited(Hx);
  const Eigen::VectorXd& Eb = ground.eigenvalues();
  const Eigen::VectorXd& Ex = excited.eigenvalues();
  std::vector<std::pair<int, double>> states;
  double Z = 0.0;
  for (int k = 0; k < Eb.size() && Eb(k) - Eb(0) <= DENE; ++k) {
    const double d = Eb(k) - Eb(0);
    const double x = temp > 0.0 ? -d / temp : (d <= 1e-8 ? 0.0 : -1e300);
    if (x <= -12.0) continue;
    states.push_back({k, std::exp(x)});
    Z += std::exp(x);
  }
  if (populated) *populated = static_cast<int>(states.size());
  std::vector<std::array<double, 3>> ass(np, {0.0, 0.0, 0.0});
  for (const auto& [k, b] : states)
    for (int p = 0; p < 3; ++p) {
      const Eigen::VectorXd c = excited.eigenvectors().transpose() * (D[p] * ground.eigenvectors().col(k));
      for (int ne = 0; ne < np; ++ne) {
        const double w = gridPoint(ne, np, e1, e2), eps = widthAt(broadening, w);
        double s = 0.0;
        for (int f = 0; f < c.size(); ++f) {
          const double dw = w - (Ex(f) - Eb(k));
          s += c(f) * c(f) * eps / (dw * dw + eps * eps);
        }
        ass[ne][p] += b / Z * s;
      }
    }
  return ass;
}

struct RunResult {
  int status = -1;
  std::string out;
  std::string err;
  double cpu = 0.0;  // processor seconds (user + system) of the run
};

inline double childCpuSeconds() {
  rusage r;
  getrusage(RUSAGE_CHILDREN, &r);
  return r.ru_utime.tv_sec + r.ru_stime.tv_sec + 1e-6 * (r.ru_utime.tv_usec + r.ru_stime.tv_usec);
}

// Runs the built osprey in folder `dir` with the given items and environment
// settings ("NAME=value ..."); captures both streams.
inline RunResult runOsprey(const RunFolder& dir, const std::vector<std::string>& items, const std::string& environment = "") {
  std::string cmd = "cd '" + dir.path() + "' && " + environment + " '" PROGRAM_DIR "/osprey'";
  for (const std::string& it : items) cmd += " '" + it + "'";
  cmd += " > .out 2> .err";
  const double before = childCpuSeconds();
  const int s = std::system(cmd.c_str());
  RunResult e;
  e.cpu = childCpuSeconds() - before;
  e.status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
  e.out = readFile(dir / ".out");
  e.err = readFile(dir / ".err");
  return e;
}

// The result file as rows of four numbers.
inline std::vector<std::array<double, 4>> readResult(const std::string& path) {
  std::vector<std::array<double, 4>> lines;
  std::ifstream f(path);
  std::array<double, 4> r;
  while (f >> r[0] >> r[1] >> r[2] >> r[3]) lines.push_back(r);
  return lines;
}

inline int countOccurrences(const std::string& text, const std::string& piece) {
  int n = 0;
  for (std::size_t p = text.find(piece); p != std::string::npos; p = text.find(piece, p + 1)) ++n;
  return n;
}

}  // namespace test_support
