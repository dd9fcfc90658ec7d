// pelican's command line, messages, result files and error ends, on a tiny problem.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "support/kramers_heisenberg.h"

using namespace prova;

namespace {

const std::string utilizzo =
    "  D+ Dz D-        D+ Dz D-      NumeroIngredienti ..... mat1base   peso1 .... matnbase   peson     \n"
    "                               mat1exci  .... matnexci     \n"
    "                               mat1base2  .... matnbase2     \n"
    "  dene temp   ei1 ei2      npi    e1 e2 np  fileallargamentiexc    fileallargamentibase2     maxit tol\n";

// Ground 2, intermediate 3, final state 2; one ingredient each; one accepted state.
Mappa mappaPiccola() {
  std::mt19937 g(7);
  Mappa m;
  m.pesi = {1.0};
  m.base = {(MatrixXd(2, 2) << 0.0, 0.1, 0.1, 0.5).finished()};
  m.exc = {simmetricaCasuale(3, 0.8, 0.5, 0.2, g)};
  m.base2 = {simmetricaCasuale(2, 0.8, 0.5, 0.1, g)};
  for (int i = 0; i < 3; ++i) {
    m.dipolia[i] = rettangolareCasuale(3, 2, 0.8, g);
    m.dipolib[i] = rettangolareCasuale(3, 2, 0.8, g);
  }
  m.temp = 0.0;
  m.DENE = 1.0;
  m.ei1 = 0.5;
  m.ei2 = -0.25;
  m.npi = 2;
  m.e1 = -0.5;
  m.e2 = 0.0;
  m.np = 3;
  m.tabExc = {{0.0, 0.1}};
  m.tabBase = {{0.0, 0.05}, {1.0, 0.15}};
  return m;
}

std::vector<std::string> fluorescenze(const Cartella& c) {
  std::vector<std::string> v;
  for (const std::string& f : fileIn(c.dir))
    if (f.rfind("fluorescence_", 0) == 0) v.push_back(f);
  return v;
}

template <class T>
std::string testo(const T& x) {
  std::ostringstream s;
  s << x;
  return s.str();
}

TEST(RigaPelican, BareCommandPrintsTheUsageAndEndsWell) {
  Cartella c;
  const Esito e = pelican(c.dir, {});
  EXPECT_EQ(e.status, 0);
  EXPECT_EQ(utilizzo.size(), 325u);
  EXPECT_EQ(e.out, "Hello, World!\n" + utilizzo + "\n");
  EXPECT_EQ(e.err, "");
  EXPECT_TRUE(fileIn(c.dir).empty());
}

TEST(RigaPelican, MessagesAndFilesOfARun) {
  Cartella c;
  const Mappa m = mappaPiccola();
  const std::vector<std::string> items = scriviMappa(c, m);
  const Esito e = pelican(c.dir, items);
  ASSERT_EQ(e.status, 0) << e.err;

  std::string atteso = "Hello, World!\n";
  for (int i = 0; i < 3; ++i) atteso += " dipolia[i].dim 3\n";
  for (int i = 0; i < 3; ++i) atteso += " dipolib[i].dim 3\n";
  for (int i : {7, 9, 10}) atteso += " aggiungo il file " + items[i] + "  con peso 1\n";
  atteso += "2 3 2\n nit 20000\n tole 1e-12\n";
  std::vector<std::string> nomi;
  for (int ne = 0; ne < m.npi; ++ne) {
    const double ene = griglia(ne, m.npi, m.ei1, m.ei2);
    for (int a : {0, 2}) atteso += " pol " + testo(a) + "\n ene " + testo(ene) + "\n ene OK " + testo(ene) + "\n";
    for (int coppia = 0; coppia < 4; ++coppia) {
      std::string larghezze[3];
      for (int p = 0; p < m.np; ++p) larghezze[p] = testo(larghezza(m.tabBase, -griglia(p, m.np, m.e1, m.e2)));
      for (int p = 0; p < m.np; ++p)
        atteso += " ne = " + testo(p) + "\n" + larghezze[p] + "\n ne = " + testo(p) + " OK \n\n";
      atteso += " Old Diag\n Passeggui \n Passeggio OK \n";
      for (int p = 0; p < m.np; ++p) atteso += " ne = " + testo(p) + "\n" + larghezze[p] + "\n";
    }
    for (int a : {0, 2})
      for (int b : {0, 1}) nomi.push_back(nomeFile(a, b, ene));
  }
  EXPECT_EQ(e.out, atteso);
  std::sort(nomi.begin(), nomi.end());
  ASSERT_EQ(fluorescenze(c), nomi);
  // Offsets e1 .. e2 in the first column, "%e %e" lines.
  const std::string righe = leggiTutto(c / nomeFile(2, 1, m.ei2));
  EXPECT_EQ(righe.substr(0, 14), "-5.000000e-01 ");
  EXPECT_NE(righe.find("\n-2.500000e-01 "), std::string::npos);
  EXPECT_NE(righe.find("\n0.000000e+00 "), std::string::npos);
}

struct ItemCattivo {
  int item;           // position on the command line (0 is the program)
  const char* valore;
  const char* nome;   // what the error line must name
};

void PrintTo(const ItemCattivo& c, std::ostream* os) { *os << "item " << c.item << " = \"" << c.valore << "\""; }

class ItemCattivi : public ::testing::TestWithParam<ItemCattivo> {};

TEST_P(ItemCattivi, UsageAndOneErrorLineBeforeAnyWork) {
  const ItemCattivo& caso = GetParam();
  Cartella c;
  std::vector<std::string> items = scriviMappa(c, mappaPiccola());
  items[caso.item - 1] = caso.valore;
  const Esito e = pelican(c.dir, items);
  EXPECT_EQ(e.status, 1);
  EXPECT_EQ(e.out, "Hello, World!\n" + utilizzo + "\n");
  EXPECT_NE(e.err.find(caso.nome), std::string::npos) << e.err;
  EXPECT_EQ(std::count(e.err.begin(), e.err.end(), '\n'), 1) << e.err;
  EXPECT_TRUE(fluorescenze(c).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Tabella, ItemCattivi,
    ::testing::Values(ItemCattivo{7, "uno", "item 7 (nh)"}, ItemCattivo{7, "1.0", "item 7 (nh)"},
                      ItemCattivo{7, "-1", "item 7 (nh)"}, ItemCattivo{7, "2", "too few items"},
                      ItemCattivo{9, "abc", "item 9 (weight 0)"}, ItemCattivo{9, "inf", "item 9 (weight 0)"},
                      ItemCattivo{12, "-0.1", "item 12 (dene)"}, ItemCattivo{13, "-1e-3", "item 13 (temp)"},
                      ItemCattivo{14, "nan", "item 14 (ei1)"}, ItemCattivo{15, "1e999", "item 15 (ei2)"},
                      ItemCattivo{16, "0", "item 16 (npi)"}, ItemCattivo{16, "2x", "item 16 (npi)"},
                      ItemCattivo{18, "", "item 18 (e2)"}, ItemCattivo{19, "0", "item 19 (np)"},
                      ItemCattivo{19, "99999999999", "item 19 (np) is out of range"}, ItemCattivo{22, "0", "item 22 (maxit)"},
                      ItemCattivo{23, "0", "item 23 (tol)"}, ItemCattivo{23, "-1e-9", "item 23 (tol)"},
                      ItemCattivo{23, "1", "item 23 (tol)"},
                      // finite items whose 3-point offset grid is not
                      ItemCattivo{17, "-1e308", "items 14 to 19 (ei1, ei2, npi, e1, e2, np)"},
                      ItemCattivo{18, "1.7e308", "the grids' energies overflow a double"}));

// Solves cut short by maxit are used as they are (the map is still written), and
// the run says so once, on the error stream.
TEST(RigaPelican, UnconvergedSolvesAreUsedWithOneWarning) {
  Cartella c;
  std::vector<std::string> items = scriviMappa(c, mappaPiccola());
  items[21] = "1";
  const Esito e = pelican(c.dir, items);
  EXPECT_EQ(e.status, 0) << e.err;
  EXPECT_EQ(e.err.rfind("pelican: warning: 4 of 4 intermediate-state solves ended above tol = 1e-12", 0), 0u) << e.err;
  EXPECT_EQ(std::count(e.err.begin(), e.err.end(), '\n'), 1) << e.err;
  EXPECT_EQ(fluorescenze(c).size(), 8u);

  items[21] = "20000";
  const Esito buono = pelican(c.dir, items);
  EXPECT_EQ(buono.status, 0);
  EXPECT_EQ(buono.err, "");
}

TEST(RigaPelican, TooFewItemsAreRefused) {
  Cartella c;
  const std::vector<std::string> tutti = scriviMappa(c, mappaPiccola());
  for (size_t n : {size_t(3), size_t(7), tutti.size() - 1}) {
    const Esito e = pelican(c.dir, std::vector<std::string>(tutti.begin(), tutti.begin() + n));
    EXPECT_EQ(e.status, 1) << n;
    EXPECT_EQ(e.out, "Hello, World!\n" + utilizzo + "\n") << n;
    EXPECT_NE(e.err.find("too few items: " + std::to_string(n) + " given"), std::string::npos) << e.err;
  }
  EXPECT_TRUE(fluorescenze(c).empty());
}

// A file problem: what to change in a valid set of inputs, and what the error names.
struct FileCattivo {
  const char* nome;
  std::function<std::string(const Cartella&, std::vector<std::string>&)> guasta;  // returns the name
  bool primaDelCaricamento;  // refused before any matrix is loaded
};

void PrintTo(const FileCattivo& c, std::ostream* os) { *os << c.nome; }

class FileCattivi : public ::testing::TestWithParam<FileCattivo> {};

TEST_P(FileCattivi, ClearErrorNamingTheFileAndNoResult) {
  Cartella c;
  std::vector<std::string> items = scriviMappa(c, mappaPiccola());
  const std::string nominato = GetParam().guasta(c, items);
  const Esito e = pelican(c.dir, items);
  EXPECT_EQ(e.status, 1);
  EXPECT_NE(e.err.find(nominato), std::string::npos) << e.err;
  EXPECT_EQ(e.out.find(" dipolia[i].dim") == std::string::npos, GetParam().primaDelCaricamento) << e.out;
  EXPECT_TRUE(fluorescenze(c).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Tabella, FileCattivi,
    ::testing::Values(
        FileCattivo{"missing_dipole",
                    [](const Cartella& c, std::vector<std::string>& it) { return it[1] = c / "manca.mtx"; }, true},
        FileCattivo{"absorption_dipole_shape",
                    [](const Cartella&, std::vector<std::string>& it) {
                      scriviMatrice(it[0], MatrixXd::Ones(3, 3));
                      return it[0] + "\" is 3 x 3, but must be 3 x 2";
                    },
                    true},
        FileCattivo{"emission_dipole_shape",
                    [](const Cartella&, std::vector<std::string>& it) {
                      scriviMatrice(it[5], MatrixXd::Ones(2, 3));
                      return it[5] + "\" is 2 x 3, but must be 3 x 2";
                    },
                    true},
        FileCattivo{"ingredient_not_square",
                    [](const Cartella&, std::vector<std::string>& it) {
                      scriviMatrice(it[9], MatrixXd::Ones(3, 2));
                      return it[9];
                    },
                    true},
        FileCattivo{"malformed_ingredient",
                    [](const Cartella&, std::vector<std::string>& it) {
                      std::ofstream(it[7]) << "%%MatrixMarket matrix coordinate real general\n2 2 1\n1 1 x\n";
                      return it[7];
                    },
                    false},
        FileCattivo{"malformed_table",
                    [](const Cartella&, std::vector<std::string>& it) {
                      std::ofstream(it[19]) << "0.0 0.1\n-1.0 0.1\n";
                      return it[19];
                    },
                    false},
        FileCattivo{"output_cannot_be_created",
                    [](const Cartella& c, std::vector<std::string>&) {
                      fs::create_directory(c / nomeFile(0, 0, 0.5));
                      return nomeFile(0, 0, 0.5);
                    },
                    true},
        // Two incoming energies that print alike would write the same files.
        FileCattivo{"incoming_energies_named_alike",
                    [](const Cartella&, std::vector<std::string>& it) {
                      it[14] = "0.5000000001";  // ei2, next to ei1 = 0.5
                      return "incoming energies 0 and 1 of the grid of items 14 to 16 (ei1, ei2, npi) would both "
                             "write \"" + nomeFile(0, 0, 0.5) + "\"";
                    },
                    true},
        // The last file of the run: refused before the first energy's files are written.
        FileCattivo{"last_output_cannot_be_created",
                    [](const Cartella& c, std::vector<std::string>&) {
                      fs::create_directory(c / nomeFile(2, 1, -0.25));
                      return nomeFile(2, 1, -0.25);
                    },
                    true}));

}  // namespace
