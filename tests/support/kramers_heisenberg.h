// A pelican problem held as dense matrices: it writes its input files and command
// line, and computes the expected maps independently by dense linear algebra
// (complex LU for the intermediate state, eigendecomposition of the final-state
// Hamiltonian for the emission), following the Kramers-Heisenberg form
//   I(win, g) = sum_k w_k sum_f |<f| B psi_k>|^2 G / ((E_k - g - E_f)^2 + G^2),
//   psi_k = (E_k + win + i Gi - Hex)^-1 D v_k,
// with G the final width at the transfer -g and Gi the intermediate width at win.
// The expected map costs, per incoming energy and state, a dense complex LU of the
// intermediate Hamiltonian, O(n1^3), besides one eigendecomposition of the ground
// and of the final-state Hamiltonian: meant for matrices of a few hundred rows.
// compareMap reports mismatches as test failures; nothing here throws.
#pragma once

#include <gtest/gtest.h>

#include <complex>
#include <cstdio>
#include <map>
#include <random>

#include "support/pelican_run.h"

namespace test_support {

using Eigen::MatrixXd;
using Eigen::VectorXd;

struct MapProblem {
  std::vector<MatrixXd> ground, intermediate, finalState;  // ingredients of each Hamiltonian
  std::vector<double> weights;
  MatrixXd absorptionDipoles[3];  // as in the files: intermediate x ground
  MatrixXd emissionDipoles[3];  // as in the files: intermediate x final state
  double DENE = 1.0, temp = 0.0, ei1 = 0.0, ei2 = 0.0;
  int npi = 1;
  double e1 = 0.0, e2 = 0.0;
  int np = 1;
  WidthTable intermediateWidths, finalWidths;
  int nit = 20000;
  double tole = 1e-12;

  MatrixXd weightedSum(const std::vector<MatrixXd>& parts) const {
    MatrixXd H = weights[0] * parts[0];
    for (size_t i = 1; i < parts.size(); ++i) H += weights[i] * parts[i];
    return H;
  }
};

// A random sparse symmetric n x n matrix: off-diagonal density `d`, entries in
// [-s, s], diagonal spread over [c - s, c + s].
inline MatrixXd randomSymmetric(int n, double d, double s, double c, std::mt19937& g) {
  std::uniform_real_distribution<double> u(-1.0, 1.0), p(0.0, 1.0);
  MatrixXd M = MatrixXd::Zero(n, n);
  for (int i = 0; i < n; ++i) {
    M(i, i) = c + s * u(g);
    for (int j = 0; j < i; ++j)
      if (p(g) < d) M(i, j) = M(j, i) = s * u(g);
  }
  return M;
}

inline MatrixXd randomRectangular(int r, int c, double d, std::mt19937& g) {
  std::uniform_real_distribution<double> u(-1.0, 1.0), p(0.0, 1.0);
  MatrixXd M = MatrixXd::Zero(r, c);
  for (int i = 0; i < r; ++i)
    for (int j = 0; j < c; ++j)
      if (p(g) < d) M(i, j) = u(g);
  return M;
}

// Random Hamiltonians of dimensions n0 (ground), n1 (intermediate), n2 (final),
// two ingredients each with weights 1 and 0.5, random dipoles and non-constant
// broadening tables. With `doublet` the ground ingredients are two equal blocks,
// so every ground level is doubly degenerate. Grids and thermal settings are left
// to the caller.
inline MapProblem randomMap(int n0, int n1, int n2, bool doublet, unsigned seed) {
  std::mt19937 g(seed);
  MapProblem m;
  m.weights = {1.0, 0.5};
  for (int i = 0; i < 2; ++i) {
    if (doublet) {
      const MatrixXd A = randomSymmetric(n0 / 2, 0.3, 0.8, 0.0, g);
      MatrixXd H = MatrixXd::Zero(n0, n0);
      H.topLeftCorner(n0 / 2, n0 / 2) = A;
      H.bottomRightCorner(n0 / 2, n0 / 2) = A;
      m.ground.push_back(H);
    } else {
      m.ground.push_back(randomSymmetric(n0, 0.3, 0.8, 0.0, g));
    }
    m.intermediate.push_back(randomSymmetric(n1, 0.25, 0.8, 0.3, g));
    m.finalState.push_back(randomSymmetric(n2, 0.3, 0.8, 0.1, g));
  }
  for (int i = 0; i < 3; ++i) {
    m.absorptionDipoles[i] = randomRectangular(n1, n0, 0.3, g);
    m.emissionDipoles[i] = randomRectangular(n1, n2, 0.3, g);
  }
  m.intermediateWidths = {{-0.5, 0.08}, {0.5, 0.12}, {1.0, 0.2}};
  m.finalWidths = {{-0.5, 0.05}, {0.0, 0.05}, {1.5, 0.15}};
  return m;
}

// Writes the Hamiltonian ingredients, dipoles and tables of m into `c` and returns
// the command-line items in pelican's order.
inline std::vector<std::string> writeMap(const RunFolder& c, const MapProblem& m) {
  const char* names[3] = {"piu", "zeta", "meno"};
  std::vector<std::string> items;
  for (int i = 0; i < 3; ++i) {
    items.push_back(c / (std::string("assorbimento_") + names[i] + ".mtx"));
    writeMatrix(items.back(), m.absorptionDipoles[i]);
  }
  for (int i = 0; i < 3; ++i) {
    items.push_back(c / (std::string("emissione_") + names[i] + ".mtx"));
    writeMatrix(items.back(), m.emissionDipoles[i]);
  }
  const int nh = static_cast<int>(m.weights.size());
  items.push_back(std::to_string(nh));
  auto formatNumber = [](double x) {
    char b[40];
    std::snprintf(b, sizeof b, "%.17g", x);
    return std::string(b);
  };
  for (int i = 0; i < nh; ++i) {
    items.push_back(c / ("base_" + std::to_string(i) + ".mtx"));
    writeMatrix(items.back(), m.ground[i]);
    items.push_back(formatNumber(m.weights[i]));
  }
  for (int i = 0; i < nh; ++i) {
    items.push_back(c / ("exc_" + std::to_string(i) + ".mtx"));
    writeMatrix(items.back(), m.intermediate[i]);
  }
  for (int i = 0; i < nh; ++i) {
    items.push_back(c / ("base2_" + std::to_string(i) + ".mtx"));
    writeMatrix(items.back(), m.finalState[i]);
  }
  writeWidthTable(c / "larghezze_exc.txt", m.intermediateWidths);
  writeWidthTable(c / "larghezze_base.txt", m.finalWidths);
  for (double x : {m.DENE, m.temp, m.ei1, m.ei2}) items.push_back(formatNumber(x));
  items.push_back(std::to_string(m.npi));
  items.push_back(formatNumber(m.e1));
  items.push_back(formatNumber(m.e2));
  items.push_back(std::to_string(m.np));
  items.push_back(c / "larghezze_exc.txt");
  items.push_back(c / "larghezze_base.txt");
  items.push_back(std::to_string(m.nit));
  items.push_back(formatNumber(m.tole));
  return items;
}

inline double gridPoint(int i, int n, double a, double b) {
  return n == 1 ? a : ((n - 1 - i) * a + i * b) / (n - 1);
}

inline std::string fileName(int a, int b, double ene) {
  char name[80];
  std::snprintf(name, sizeof name, "fluorescence_%d_%d_%e", a, b, ene);
  return name;
}

// One expected file: offsets and intensities.
struct Spectrum {
  std::vector<double> offset, intensity;
};

// The expected files of m by name. States of the ground Hamiltonian within DENE of
// the lowest are candidates; a state is kept when its exponent is >= -12 (at temp 0:
// when it is degenerate with the lowest within 1e-8). `accepted` returns how many.
inline std::map<std::string, Spectrum> denseMap(const MapProblem& m, int* accepted = nullptr) {
  using C = std::complex<double>;
  Eigen::SelfAdjointEigenSolver<MatrixXd> groundSolver(m.weightedSum(m.ground));
  const MatrixXd Hex = m.weightedSum(m.intermediate);
  Eigen::SelfAdjointEigenSolver<MatrixXd> finalSolver(m.weightedSum(m.finalState));
  const VectorXd& E = groundSolver.eigenvalues();
  const VectorXd& E2 = finalSolver.eigenvalues();
  const Eigen::MatrixXcd U2t = finalSolver.eigenvectors().transpose().cast<C>();

  std::vector<int> states;
  std::vector<double> weights;
  double z = 0.0;
  for (int k = 0; k < E.size() && E(k) - E(0) <= m.DENE; ++k) {
    const double expo = m.temp > 0 ? -(E(k) - E(0)) / m.temp : (E(k) - E(0) <= 1e-8 ? 0.0 : -1e300);
    if (expo < -12) continue;
    states.push_back(k);
    weights.push_back(std::exp(expo));
    z += weights.back();
  }
  if (accepted) *accepted = static_cast<int>(states.size());

  const Eigen::MatrixXcd B[2] = {((m.emissionDipoles[2] + m.emissionDipoles[0]).transpose() / std::sqrt(2.0)).cast<C>(),
                                 m.emissionDipoles[1].transpose().cast<C>()};
  std::map<std::string, Spectrum> files;
  for (int ne = 0; ne < m.npi; ++ne) {
    const double win = gridPoint(ne, m.npi, m.ei1, m.ei2);
    const double gi = widthAt(m.intermediateWidths, win);
    for (int a : {0, 2})
      for (int b : {0, 1}) {
        Spectrum& s = files[fileName(a, b, win)];
        s.offset.resize(m.np);
        s.intensity.assign(m.np, 0.0);
        for (size_t q = 0; q < states.size(); ++q) {
          const int k = states[q];
          const Eigen::MatrixXcd zI = C(E(k) + win, gi) * Eigen::MatrixXcd::Identity(Hex.rows(), Hex.rows());
          const Eigen::VectorXcd Dv = (m.absorptionDipoles[a] * groundSolver.eigenvectors().col(k)).cast<C>();
          const Eigen::VectorXcd psi = (zI - Hex.cast<C>()).partialPivLu().solve(Dv);
          const Eigen::VectorXcd c = U2t * (B[b] * psi);
          for (int i = 0; i < m.np; ++i) {
            const double g = gridPoint(i, m.np, m.e1, m.e2);
            const double gf = widthAt(m.finalWidths, -g);
            const double w = E(k) - g;
            double sum = 0.0;
            for (int f = 0; f < E2.size(); ++f)
              sum += std::norm(c(f)) * gf / ((w - E2(f)) * (w - E2(f)) + gf * gf);
            s.offset[i] = g;
            s.intensity[i] += weights[q] / z * sum;
          }
        }
      }
  }
  return files;
}

// Reads a result file: one "offset intensity" pair per line.
inline Spectrum readSpectrum(const std::string& path) {
  Spectrum s;
  std::ifstream f(path);
  double x, y;
  while (f >> x >> y) {
    s.offset.push_back(x);
    s.intensity.push_back(y);
  }
  return s;
}

// The fluorescence files in `dir` are exactly those of `expectedFiles`, each with np lines
// equal to the expected ones within the "%e" precision.
inline void compareMap(const RunFolder& dir, const std::map<std::string, Spectrum>& expectedFiles, int np) {
  std::vector<std::string> names, found;
  for (const auto& entry : expectedFiles) names.push_back(entry.first);
  for (const std::string& f : fileIn(dir.dir))
    if (f.rfind("fluorescence_", 0) == 0) found.push_back(f);
  ASSERT_EQ(found, names);
  for (const auto& [name, expected] : expectedFiles) {
    const Spectrum s = readSpectrum(dir / name);
    ASSERT_EQ(s.offset.size(), static_cast<size_t>(np)) << name;
    double largest = 0.0;
    for (double y : expected.intensity) largest = std::max(largest, y);
    ASSERT_GT(largest, 0.0) << name;
    for (int i = 0; i < np; ++i) {
      EXPECT_NEAR(s.offset[i], expected.offset[i], 1e-6 * std::abs(expected.offset[i]) + 1e-12) << name << " line " << i;
      EXPECT_NEAR(s.intensity[i], expected.intensity[i], 2e-6 * expected.intensity[i] + 1e-9 * largest)
          << name << " line " << i;
    }
  }
}

}  // namespace test_support
