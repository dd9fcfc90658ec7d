// pelican's maps against an independent dense Kramers-Heisenberg computation, file
// by file: several thermally populated states, a degenerate ground doublet at
// temp = 0, and single-point grids.
#include <gtest/gtest.h>

#include "kramersheisenberg.h"

using namespace prova;

namespace {

// Each Caso is turned into a random Mappa, which goes both to the dense reference and, through
// input files, to pelican. The reference returns its spectra keyed by file name, so the set of
// result files is compared first and the numbers in each file after that. The count of accepted
// states is checked before the program runs, because a case with too few would test little.
struct Caso {
  const char* nome;
  bool doppietto;  // ground Hamiltonian made of two equal blocks: every level twice
  double temp, DENE;
  int npi, np;
  int accettatiMinimi;  // the thermal cut must keep at least these states
};

// Random Hamiltonians (two ingredients each, weights 1 and 0.5) and dipoles.
Mappa mappaCasuale(const Caso& c, unsigned seme) {
  // One generator feeds all the matrices in turn, so adding or reordering a draw changes those
  // that follow and may change the accepted states.
  std::mt19937 g(seme);
  const int n0 = 24, n1 = 40, n2 = 30;
  Mappa m;
  m.pesi = {1.0, 0.5};
  for (int i = 0; i < 2; ++i) {
    if (c.doppietto) {
      // Both ingredients repeat their block with no coupling between the halves, so the weighted
      // sum keeps each level twice.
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
  m.temp = c.temp;
  m.DENE = c.DENE;
  m.ei1 = -0.4;
  m.ei2 = 0.8;
  m.npi = c.npi;
  m.e1 = -1.5;
  m.e2 = 0.3;
  m.np = c.np;
  // The knots cover the grids: incoming energies -0.4 to 0.8 here, and negated offsets -0.3 to 1.5
  // in the table below.
  m.tabExc = {{-0.5, 0.08}, {0.5, 0.12}, {1.0, 0.2}};
  m.tabBase = {{-0.5, 0.05}, {0.0, 0.05}, {1.5, 0.15}};
  return m;
}

void PrintTo(const Caso& c, std::ostream* os) { *os << c.nome; }

class MappaDensa : public ::testing::TestWithParam<Caso> {};

TEST_P(MappaDensa, FilesMatchTheKramersHeisenbergSum) {
  const Caso& c = GetParam();
  Cartella dir;
  const Mappa m = mappaCasuale(c, 1234);
  int accettati = 0;
  const auto attesi = mappaDensa(m, &accettati);
  ASSERT_GE(accettati, c.accettatiMinimi) << "the random problem no longer has several accepted states";

  const Esito e = pelican(dir.dir, scriviMappa(dir, m));
  ASSERT_EQ(e.status, 0) << e.err;

  std::vector<std::string> nomi;
  for (const auto& [nome, s] : attesi) nomi.push_back(nome);
  std::vector<std::string> trovati;
  for (const std::string& f : fileIn(dir.dir))
    if (f.rfind("fluorescence_", 0) == 0) trovati.push_back(f);
  // Compares ordered lists, so a missing file, an extra one or a different order fails.
  ASSERT_EQ(trovati, nomi);
  EXPECT_EQ(nomi.size(), 4u * c.npi);

  for (const auto& [nome, atteso] : attesi) {
    const Spettro s = leggiSpettro(dir / nome);
    ASSERT_EQ(s.offset.size(), static_cast<size_t>(c.np)) << nome;
    double massimo = 0.0;
    for (double y : atteso.intensita) massimo = std::max(massimo, y);
    // An all-zero reference would make the comparison below meaningless.
    ASSERT_GT(massimo, 0.0) << nome;
    for (int i = 0; i < c.np; ++i) {
      EXPECT_NEAR(s.offset[i], atteso.offset[i], 1e-6 * std::abs(atteso.offset[i]) + 1e-12) << nome << " line " << i;
      // The second term gives weak points a floor: with a peak of 5, an expected zero may be off
      // by 5e-9.
      EXPECT_NEAR(s.intensita[i], atteso.intensita[i], 2e-6 * atteso.intensita[i] + 1e-9 * massimo)
          << nome << " line " << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Casi, MappaDensa,
    ::testing::Values(Caso{"thermal", false, 0.05, 1.5, 3, 9, 2},
                      Caso{"doublet_at_zero_temperature", true, 0.0, 0.5, 2, 7, 2},
                      Caso{"single_points", false, 0.05, 1.5, 1, 1, 2}),
    [](const ::testing::TestParamInfo<Caso>& i) { return std::string(i.param.nome); });

}  // namespace
