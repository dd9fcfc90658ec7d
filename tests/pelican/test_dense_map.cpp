// pelican's maps against an independent dense Kramers-Heisenberg computation, file
// by file: several thermally populated states, a degenerate ground doublet at
// temp = 0, and single-point grids.
#include <gtest/gtest.h>

#include "support/kramers_heisenberg.h"

using namespace prova;

namespace {

struct Caso {
  const char* nome;
  bool doppietto;  // ground Hamiltonian made of two equal blocks: every level twice
  double temp, DENE;
  int npi, np;
  int accettatiMinimi;  // the thermal cut must keep at least these states
};

// The random problem of a case with its grids and thermal settings.
Mappa mappaDelCaso(const Caso& c) {
  Mappa m = mappaCasuale(24, 40, 30, c.doppietto, 1234);
  m.temp = c.temp;
  m.DENE = c.DENE;
  m.ei1 = -0.4;
  m.ei2 = 0.8;
  m.npi = c.npi;
  m.e1 = -1.5;
  m.e2 = 0.3;
  m.np = c.np;
  return m;
}

void PrintTo(const Caso& c, std::ostream* os) { *os << c.nome; }

class MappaDensa : public ::testing::TestWithParam<Caso> {};

TEST_P(MappaDensa, FilesMatchTheKramersHeisenbergSum) {
  const Caso& c = GetParam();
  Cartella dir;
  const Mappa m = mappaDelCaso(c);
  int accettati = 0;
  const auto attesi = mappaDensa(m, &accettati);
  ASSERT_GE(accettati, c.accettatiMinimi) << "the random problem no longer has several accepted states";

  const Esito e = pelican(dir.dir, scriviMappa(dir, m));
  ASSERT_EQ(e.status, 0) << e.err;

  confrontaMappa(dir, attesi, c.np);
  EXPECT_EQ(attesi.size(), 4u * c.npi);
}

INSTANTIATE_TEST_SUITE_P(
    Casi, MappaDensa,
    ::testing::Values(Caso{"thermal", false, 0.05, 1.5, 3, 9, 2},
                      Caso{"doublet_at_zero_temperature", true, 0.0, 0.5, 2, 7, 2},
                      Caso{"single_points", false, 0.05, 1.5, 1, 1, 2}),
    [](const ::testing::TestParamInfo<Caso>& i) { return std::string(i.param.nome); });

}  // namespace
