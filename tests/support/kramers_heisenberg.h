// A pelican problem held as dense matrices: it writes its input files and command
// line, and computes the expected maps independently by dense linear algebra
// (complex LU for the intermediate state, eigendecomposition of the final-state
// Hamiltonian for the emission), following the Kramers-Heisenberg form
//   I(win, g) = sum_k w_k sum_f |<f| B psi_k>|^2 G / ((E_k - g - E_f)^2 + G^2),
//   psi_k = (E_k + win + i Gi - Hex)^-1 D v_k,
// with G the final width at the transfer -g and Gi the intermediate width at win.
#pragma once

#include <gtest/gtest.h>

#include <complex>
#include <cstdio>
#include <map>
#include <random>

#include "support/pelican_run.h"

namespace prova {

using Eigen::MatrixXd;
using Eigen::VectorXd;

struct Mappa {
  std::vector<MatrixXd> base, exc, base2;  // ingredients of each Hamiltonian
  std::vector<double> pesi;
  MatrixXd dipolia[3];  // as in the files: intermediate x ground
  MatrixXd dipolib[3];  // as in the files: intermediate x final state
  double DENE = 1.0, temp = 0.0, ei1 = 0.0, ei2 = 0.0;
  int npi = 1;
  double e1 = 0.0, e2 = 0.0;
  int np = 1;
  Tabella tabExc, tabBase;
  int nit = 20000;
  double tole = 1e-12;

  MatrixXd somma(const std::vector<MatrixXd>& parti) const {
    MatrixXd H = pesi[0] * parti[0];
    for (size_t i = 1; i < parti.size(); ++i) H += pesi[i] * parti[i];
    return H;
  }
};

// A random sparse symmetric n x n matrix: off-diagonal density `d`, entries in
// [-s, s], diagonal spread over [c - s, c + s].
inline MatrixXd simmetricaCasuale(int n, double d, double s, double c, std::mt19937& g) {
  std::uniform_real_distribution<double> u(-1.0, 1.0), p(0.0, 1.0);
  MatrixXd M = MatrixXd::Zero(n, n);
  for (int i = 0; i < n; ++i) {
    M(i, i) = c + s * u(g);
    for (int j = 0; j < i; ++j)
      if (p(g) < d) M(i, j) = M(j, i) = s * u(g);
  }
  return M;
}

inline MatrixXd rettangolareCasuale(int r, int c, double d, std::mt19937& g) {
  std::uniform_real_distribution<double> u(-1.0, 1.0), p(0.0, 1.0);
  MatrixXd M = MatrixXd::Zero(r, c);
  for (int i = 0; i < r; ++i)
    for (int j = 0; j < c; ++j)
      if (p(g) < d) M(i, j) = u(g);
  return M;
}

// Random Hamiltonians of dimensions n0 (ground), n1 (intermediate), n2 (final),
// two ingredients each with weights 1 and 0.5, random dipoles and non-constant
// broadening tables. With `doppietto` the ground ingredients are two equal blocks,
// so every ground level is doubly degenerate. Grids and thermal settings are left
// to the caller.
inline Mappa mappaCasuale(int n0, int n1, int n2, bool doppietto, unsigned seme) {
  std::mt19937 g(seme);
  Mappa m;
  m.pesi = {1.0, 0.5};
  for (int i = 0; i < 2; ++i) {
    if (doppietto) {
      const MatrixXd A = simmetricaCasuale(n0 / 2, 0.3, 0.8, 0.0, g);
      MatrixXd H = MatrixXd::Zero(n0, n0);
      H.topLeftCorner(n0 / 2, n0 / 2) = A;
      H.bottomRightCorner(n0 / 2, n0 / 2) = A;
      m.base.push_back(H);
    } else {
      m.base.push_back(simmetricaCasuale(n0, 0.3, 0.8, 0.0, g));
    }
    m.exc.push_back(simmetricaCasuale(n1, 0.25, 0.8, 0.3, g));
    m.base2.push_back(simmetricaCasuale(n2, 0.3, 0.8, 0.1, g));
  }
  for (int i = 0; i < 3; ++i) {
    m.dipolia[i] = rettangolareCasuale(n1, n0, 0.3, g);
    m.dipolib[i] = rettangolareCasuale(n1, n2, 0.3, g);
  }
  m.tabExc = {{-0.5, 0.08}, {0.5, 0.12}, {1.0, 0.2}};
  m.tabBase = {{-0.5, 0.05}, {0.0, 0.05}, {1.5, 0.15}};
  return m;
}

// Writes the Hamiltonian ingredients, dipoles and tables of m into `c` and returns
// the command-line items in pelican's order.
inline std::vector<std::string> scriviMappa(const Cartella& c, const Mappa& m) {
  const char* nomi[3] = {"piu", "zeta", "meno"};
  std::vector<std::string> items;
  for (int i = 0; i < 3; ++i) {
    items.push_back(c / (std::string("assorbimento_") + nomi[i] + ".mtx"));
    scriviMatrice(items.back(), m.dipolia[i]);
  }
  for (int i = 0; i < 3; ++i) {
    items.push_back(c / (std::string("emissione_") + nomi[i] + ".mtx"));
    scriviMatrice(items.back(), m.dipolib[i]);
  }
  const int nh = static_cast<int>(m.pesi.size());
  items.push_back(std::to_string(nh));
  auto numero = [](double x) {
    char b[40];
    std::snprintf(b, sizeof b, "%.17g", x);
    return std::string(b);
  };
  for (int i = 0; i < nh; ++i) {
    items.push_back(c / ("base_" + std::to_string(i) + ".mtx"));
    scriviMatrice(items.back(), m.base[i]);
    items.push_back(numero(m.pesi[i]));
  }
  for (int i = 0; i < nh; ++i) {
    items.push_back(c / ("exc_" + std::to_string(i) + ".mtx"));
    scriviMatrice(items.back(), m.exc[i]);
  }
  for (int i = 0; i < nh; ++i) {
    items.push_back(c / ("base2_" + std::to_string(i) + ".mtx"));
    scriviMatrice(items.back(), m.base2[i]);
  }
  scriviTabella(c / "larghezze_exc.txt", m.tabExc);
  scriviTabella(c / "larghezze_base.txt", m.tabBase);
  for (double x : {m.DENE, m.temp, m.ei1, m.ei2}) items.push_back(numero(x));
  items.push_back(std::to_string(m.npi));
  items.push_back(numero(m.e1));
  items.push_back(numero(m.e2));
  items.push_back(std::to_string(m.np));
  items.push_back(c / "larghezze_exc.txt");
  items.push_back(c / "larghezze_base.txt");
  items.push_back(std::to_string(m.nit));
  items.push_back(numero(m.tole));
  return items;
}

inline double griglia(int i, int n, double a, double b) {
  return n == 1 ? a : ((n - 1 - i) * a + i * b) / (n - 1);
}

inline std::string nomeFile(int a, int b, double ene) {
  char name[80];
  std::snprintf(name, sizeof name, "fluorescence_%d_%d_%e", a, b, ene);
  return name;
}

// One expected file: offsets and intensities.
struct Spettro {
  std::vector<double> offset, intensita;
};

// The expected files of m by name. States of the ground Hamiltonian within DENE of
// the lowest are candidates; a state is kept when its exponent is >= -12 (at temp 0:
// when it is degenerate with the lowest within 1e-8). `accettati` returns how many.
inline std::map<std::string, Spettro> mappaDensa(const Mappa& m, int* accettati = nullptr) {
  using C = std::complex<double>;
  Eigen::SelfAdjointEigenSolver<MatrixXd> fond(m.somma(m.base));
  const MatrixXd Hex = m.somma(m.exc);
  Eigen::SelfAdjointEigenSolver<MatrixXd> fin(m.somma(m.base2));
  const VectorXd& E = fond.eigenvalues();
  const VectorXd& E2 = fin.eigenvalues();
  const Eigen::MatrixXcd U2t = fin.eigenvectors().transpose().cast<C>();

  std::vector<int> stati;
  std::vector<double> pesi;
  double z = 0.0;
  for (int k = 0; k < E.size() && E(k) - E(0) <= m.DENE; ++k) {
    const double expo = m.temp > 0 ? -(E(k) - E(0)) / m.temp : (E(k) - E(0) <= 1e-8 ? 0.0 : -1e300);
    if (expo < -12) continue;
    stati.push_back(k);
    pesi.push_back(std::exp(expo));
    z += pesi.back();
  }
  if (accettati) *accettati = static_cast<int>(stati.size());

  const Eigen::MatrixXcd B[2] = {((m.dipolib[2] + m.dipolib[0]).transpose() / std::sqrt(2.0)).cast<C>(),
                                 m.dipolib[1].transpose().cast<C>()};
  std::map<std::string, Spettro> files;
  for (int ne = 0; ne < m.npi; ++ne) {
    const double win = griglia(ne, m.npi, m.ei1, m.ei2);
    const double gi = larghezza(m.tabExc, win);
    for (int a : {0, 2})
      for (int b : {0, 1}) {
        Spettro& s = files[nomeFile(a, b, win)];
        s.offset.resize(m.np);
        s.intensita.assign(m.np, 0.0);
        for (size_t q = 0; q < stati.size(); ++q) {
          const int k = stati[q];
          const Eigen::MatrixXcd zI = C(E(k) + win, gi) * Eigen::MatrixXcd::Identity(Hex.rows(), Hex.rows());
          const Eigen::VectorXcd Dv = (m.dipolia[a] * fond.eigenvectors().col(k)).cast<C>();
          const Eigen::VectorXcd psi = (zI - Hex.cast<C>()).partialPivLu().solve(Dv);
          const Eigen::VectorXcd c = U2t * (B[b] * psi);
          for (int i = 0; i < m.np; ++i) {
            const double g = griglia(i, m.np, m.e1, m.e2);
            const double gf = larghezza(m.tabBase, -g);
            const double w = E(k) - g;
            double somma = 0.0;
            for (int f = 0; f < E2.size(); ++f)
              somma += std::norm(c(f)) * gf / ((w - E2(f)) * (w - E2(f)) + gf * gf);
            s.offset[i] = g;
            s.intensita[i] += pesi[q] / z * somma;
          }
        }
      }
  }
  return files;
}

// Reads a result file: one "offset intensity" pair per line.
inline Spettro leggiSpettro(const std::string& path) {
  Spettro s;
  std::ifstream f(path);
  double x, y;
  while (f >> x >> y) {
    s.offset.push_back(x);
    s.intensita.push_back(y);
  }
  return s;
}

// The fluorescence files in `dir` are exactly those of `attesi`, each with np lines
// equal to the expected ones within the "%e" precision.
inline void confrontaMappa(const Cartella& dir, const std::map<std::string, Spettro>& attesi, int np) {
  std::vector<std::string> nomi, trovati;
  for (const auto& voce : attesi) nomi.push_back(voce.first);
  for (const std::string& f : fileIn(dir.dir))
    if (f.rfind("fluorescence_", 0) == 0) trovati.push_back(f);
  ASSERT_EQ(trovati, nomi);
  for (const auto& [nome, atteso] : attesi) {
    const Spettro s = leggiSpettro(dir / nome);
    ASSERT_EQ(s.offset.size(), static_cast<size_t>(np)) << nome;
    double massimo = 0.0;
    for (double y : atteso.intensita) massimo = std::max(massimo, y);
    ASSERT_GT(massimo, 0.0) << nome;
    for (int i = 0; i < np; ++i) {
      EXPECT_NEAR(s.offset[i], atteso.offset[i], 1e-6 * std::abs(atteso.offset[i]) + 1e-12) << nome << " line " << i;
      EXPECT_NEAR(s.intensita[i], atteso.intensita[i], 2e-6 * atteso.intensita[i] + 1e-9 * massimo)
          << nome << " line " << i;
    }
  }
}

}  // namespace prova
