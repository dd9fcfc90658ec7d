// osprey end to end on files it reads: two weighted ingredients per Hamiltonian,
// random dipole files, a non-constant broadening table; the result file against
// the dense sum over final states (to the precision of its "%e" numbers).
#include "support/osprey_run.h"

namespace {

struct Problema {
  Eigen::MatrixXd Hb, Hx;
  std::array<Eigen::MatrixXd, 3> D;
  double temp = 0.0, DENE = 0.0, e1 = 0.0, e2 = 0.0;
  int np = 0;
  prova::Tabella tabella;
};

// Random problem; with `degenere` the lowest ground level is two-fold.
Problema problema(int nbase, int nex, int np, bool degenere, unsigned seme) {
  std::mt19937 g(seme);
  Problema p;
  p.Hb = prova::simmetricaCasuale(nbase, 0.1, 2.0, g);
  if (degenere) {
    Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> s(p.Hb);
    Eigen::VectorXd E = s.eigenvalues();
    E(1) = E(0);
    p.Hb = s.eigenvectors() * E.asDiagonal() * s.eigenvectors().transpose();
    p.Hb = 0.5 * (p.Hb + p.Hb.transpose()).eval();
  }
  p.Hx = prova::simmetricaCasuale(nex, 0.05, 3.0, g);
  p.D[0] = prova::rettangolareCasuale(nex, nbase, 0.1, g);
  p.D[1] = 0.5 * prova::rettangolareCasuale(nex, nbase, 0.05, g);
  p.D[2] = Eigen::MatrixXd::Zero(nex, nbase);  // no allowed transition: must add nothing
  const Eigen::VectorXd Eb = Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd>(p.Hb).eigenvalues();
  const Eigen::VectorXd Ex = Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd>(p.Hx).eigenvalues();
  p.temp = degenere ? 0.0 : (Eb(3) - Eb(0)) / 6.0;
  p.DENE = degenere ? 0.01 : 13.0 * p.temp;
  p.e1 = Ex(nex - 1) - Eb(0) + 0.3;  // descending grid
  p.e2 = Ex(0) - Eb(0) - 0.3;
  p.np = np;
  p.tabella = {{p.e2, 0.03}, {0.5 * (p.e1 + p.e2), 0.08}, {p.e1, 0.15}};
  return p;
}

// Writes the inputs (each Hamiltonian as 0.8 R + (-0.4) S, S chosen so that the sum
// is H), runs osprey and checks the result file against the dense reference.
void controlla(const Problema& p, bool formaLunga) {
  prova::Cartella dir;
  std::mt19937 g(7);
  const double w1 = 0.8, w2 = -0.4;
  const Eigen::MatrixXd Rb = prova::simmetricaCasuale(p.Hb.rows(), 0.05, 1.0, g);
  const Eigen::MatrixXd Rx = prova::simmetricaCasuale(p.Hx.rows(), 0.05, 1.0, g);
  prova::scriviMatrice(dir / "hb1", Rb, true);
  prova::scriviMatrice(dir / "hb2", (p.Hb - w1 * Rb) / w2);
  prova::scriviMatrice(dir / "hx1", Rx);
  prova::scriviMatrice(dir / "hx2", (p.Hx - w1 * Rx) / w2, true);
  const char* nomiD[3] = {"dp", "dz", "dm"};
  for (int i = 0; i < 3; ++i) prova::scriviMatrice(dir / nomiD[i], p.D[i]);
  prova::scriviTabella(dir / "tab", p.tabella);
  auto num = [](double x) {
    char s[40];
    std::snprintf(s, sizeof s, "%.17g", x);
    return std::string(s);
  };
  std::vector<std::string> items = {"dp", "dz", "dm", "2", "hb1", "0.8", "hb2", "-0.4", "hx1", "hx2",
                                    num(p.DENE), num(p.temp), num(p.e1), num(p.e2), std::to_string(p.np), "tab"};
  const std::string risultato = formaLunga ? "spettro.dat" : "risultato";
  if (formaLunga)
    for (const char* x : {"ignored", "-7", "spettro.dat"}) items.push_back(x);

  const prova::Esito e = prova::esegui(dir, items);
  ASSERT_EQ(e.stato, 0) << e.err;
  EXPECT_EQ(e.out.rfind("Hello, World!\n aggiungo il file hb1  con peso 0.8\n aggiungo il file hb2  con peso -0.4\n"
                        " aggiungo il file hx1  con peso 0.8\n aggiungo il file hx2  con peso -0.4\n",
                        0),
            0u)
      << e.out;
  EXPECT_NE(e.out.find(" stampo\n"), std::string::npos);

  int popolati = 0;
  const auto atteso = prova::spettroDenso(p.Hb, p.Hx, p.D, p.temp, p.DENE, p.e1, p.e2, p.np, p.tabella, &popolati);
  EXPECT_GE(popolati, p.temp > 0.0 ? 3 : 2);
  EXPECT_EQ(prova::conta(e.out, " passeggio \n passeggio OK\n"), 3 * popolati);
  const auto righe = prova::leggiRisultato(dir / risultato);
  ASSERT_EQ(static_cast<int>(righe.size()), p.np);
  for (int ne = 0; ne < p.np; ++ne) {
    const double w = prova::puntoGriglia(ne, p.np, p.e1, p.e2) * 27.2;
    EXPECT_NEAR(righe[ne][0], w, 1e-6 * std::abs(w));
    for (int k = 0; k < 2; ++k) EXPECT_NEAR(righe[ne][k + 1], atteso[ne][k], 1e-6 * atteso[ne][k]) << ne;
    EXPECT_EQ(righe[ne][3], 0.0);
  }
}

}  // namespace

TEST(OspreyFine, ThermalSpectrumOfWeightedIngredientsMatchesDenseReference) {
  controlla(problema(40, 200, 60, false, 11), false);
}

TEST(OspreyFine, SinglePointLongFormAndZeroTemperatureDegenerateLevel) {
  struct Caso {
    int np;
    bool degenere, formaLunga;
  };
  for (const Caso& c : {Caso{1, false, true}, Caso{25, true, false}}) {
    SCOPED_TRACE(c.np);
    controlla(problema(30, 90, c.np, c.degenere, 5), c.formaLunga);
  }
}
