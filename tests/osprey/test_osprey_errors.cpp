// osprey on input files that do not fit: every case ends with status 1, a message
// on the error stream naming the file, and no result file (an old one is kept).
#include <functional>

#include "support/osprey_run.h"

namespace fs = std::filesystem;

namespace {

// A consistent set of small inputs: ground size 4, excited size 6.
void scriviInsieme(const prova::Cartella& dir) {
  std::mt19937 g(3);
  prova::scriviMatrice(dir / "hb", prova::simmetricaCasuale(4, 0.5, 1.0, g));
  prova::scriviMatrice(dir / "hx", prova::simmetricaCasuale(6, 0.5, 1.0, g));
  for (const char* d : {"dp", "dz", "dm"}) prova::scriviMatrice(dir / d, prova::rettangolareCasuale(6, 4, 0.5, g));
  prova::scriviTabella(dir / "tab", {{0.0, 0.1}});
}

std::vector<std::string> riga(const std::string& risultato = "") {
  std::vector<std::string> r = {"dp", "dz", "dm", "1", "hb", "1", "hx", "0.5", "0.01", "-1", "3", "20", "tab"};
  if (!risultato.empty())
    for (const std::string& x : {std::string("a"), std::string("b"), risultato}) r.push_back(x);
  return r;
}

}  // namespace

TEST(OspreyErrori, MismatchedOrMissingFilesAreNamedAndLeaveNoResult) {
  struct Caso {
    std::string nome;
    std::function<void(const prova::Cartella&)> guasta;
    std::vector<std::string> nelErrore;
  };
  std::mt19937 g(9);
  const std::vector<Caso> casi = {
      {"dipole with ground rows", [&g](const prova::Cartella& d) { prova::scriviMatrice(d / "dz", prova::rettangolareCasuale(4, 4, 0.5, g)); },
       {"dz", "4 x 4", "6 x 4"}},
      {"dipole transposed", [&g](const prova::Cartella& d) { prova::scriviMatrice(d / "dm", prova::rettangolareCasuale(4, 6, 0.5, g)); },
       {"dm", "4 x 6", "6 x 4"}},
      {"excited ingredient not square", [&g](const prova::Cartella& d) { prova::scriviMatrice(d / "hx", prova::rettangolareCasuale(6, 5, 0.5, g)); },
       {"hx", "6 x 5"}},
      {"missing dipole file", [](const prova::Cartella& d) { std::filesystem::remove(d / "dp"); }, {"dp"}},
      {"malformed ground ingredient", [](const prova::Cartella& d) { std::ofstream(d / "hb") << "%%MatrixMarket matrix coordinate real general\n4 4 1\n1 9 2.0\n"; },
       {"hb"}},
      {"ground ingredient holding one triangle in general form",
       [&g](const prova::Cartella& d) {
         const Eigen::MatrixXd h = prova::simmetricaCasuale(4, 1.0, 1.0, g);
         prova::scriviMatrice(d / "hb", Eigen::MatrixXd(h.triangularView<Eigen::Lower>()));
       },
       {"ground Hamiltonian (files hb) is not symmetric"}},
      {"broadening table out of order", [](const prova::Cartella& d) { prova::scriviTabella(d / "tab", {{1.0, 0.1}, {0.0, 0.1}}); },
       {"tab"}},
  };
  for (const Caso& c : casi) {
    SCOPED_TRACE(c.nome);
    prova::Cartella dir;
    scriviInsieme(dir);
    std::ofstream(dir / "risultato") << "old\n";
    c.guasta(dir);
    const prova::Esito e = prova::esegui(dir, riga());
    EXPECT_EQ(e.stato, 1);
    for (const std::string& pezzo : c.nelErrore) EXPECT_NE(e.err.find(pezzo), std::string::npos) << e.err;
    EXPECT_EQ(e.out.find("eval.rows="), std::string::npos) << "no ground solve after a bad input";
    EXPECT_EQ(prova::leggiFile(dir / "risultato"), "old\n");
  }
}

TEST(OspreyErrori, DifferentIngredientSizesOfOneHamiltonianAreRefused) {
  prova::Cartella dir;
  scriviInsieme(dir);
  std::mt19937 g(4);
  prova::scriviMatrice(dir / "hb2", prova::simmetricaCasuale(5, 0.5, 1.0, g));
  prova::scriviMatrice(dir / "hx2", prova::simmetricaCasuale(6, 0.5, 1.0, g));
  const prova::Esito e = prova::esegui(dir, {"dp", "dz", "dm", "2", "hb", "1", "hb2", "1", "hx", "hx2", "0.5",
                                             "0.01", "-1", "3", "20", "tab"});
  EXPECT_EQ(e.stato, 1);
  for (const char* pezzo : {"hb2", "5 x 5", "4 x 4"}) EXPECT_NE(e.err.find(pezzo), std::string::npos) << e.err;
  EXPECT_FALSE(prova::esiste(dir / "risultato"));
}

TEST(OspreyErrori, UnopenableResultFileStopsBeforeWorkAndGoodRunEndsWithZero) {
  prova::Cartella dir;
  scriviInsieme(dir);
  fs::create_directory(dir / "cartella");
  for (const std::string& cattivo : {"nodir/out", "cartella"}) {
    const prova::Esito e = prova::esegui(dir, riga(cattivo));
    EXPECT_EQ(e.stato, 1);
    EXPECT_EQ(e.out, "Hello, World!\nproblema di apertura file \n");
    EXPECT_EQ(e.err, "osprey: cannot create result file \"" + cattivo + "\"\n");
  }
  EXPECT_TRUE(fs::is_directory(dir / "cartella"));

  const prova::Esito buono = prova::esegui(dir, riga("out"));
  EXPECT_EQ(buono.stato, 0) << buono.err;
  EXPECT_EQ(prova::leggiRisultato(dir / "out").size(), 20u);
  EXPECT_FALSE(prova::esiste(dir / "risultato"));

  // A result named through a link lands in the linked file; the link stays.
  fs::create_symlink(dir / "cartella/vero", dir / "collegamento");
  EXPECT_EQ(prova::esegui(dir, riga("collegamento")).stato, 0);
  EXPECT_TRUE(fs::is_symlink(dir / "collegamento"));
  EXPECT_EQ(prova::leggiRisultato(dir / "cartella/vero").size(), 20u);
}

// An excited Hamiltonian that overflows (a weight of 1e308 on a matrix with
// entries above 1) gives intensities that are not numbers: the run fails naming
// the result file, and an old result stays as it was.
TEST(OspreyErrori, SpectrumThatIsNotFiniteIsNotWritten) {
  prova::Cartella dir;
  scriviInsieme(dir);
  // Dipole entries of 1e200: |D v|^2 passes the largest double.
  prova::scriviMatrice(dir / "dp", 1e200 * Eigen::MatrixXd::Ones(6, 4));
  std::ofstream(dir / "risultato") << "old\n";
  const prova::Esito e = prova::esegui(dir, riga());
  EXPECT_EQ(e.stato, 1);
  EXPECT_NE(e.err.find("result file \"risultato\": the intensity at"), std::string::npos) << e.err;
  EXPECT_NE(e.err.find("is not finite"), std::string::npos) << e.err;
  EXPECT_EQ(prova::leggiFile(dir / "risultato"), "old\n");
}

// An excited Hamiltonian weighted beyond the largest double (4 x 1e308) is
// refused before any chain is run, naming its files.
TEST(OspreyErrori, HamiltonianBeyondTheLargestDoubleIsRefused) {
  prova::Cartella dir;
  scriviInsieme(dir);
  prova::scriviMatrice(dir / "zero", Eigen::MatrixXd::Zero(4, 4));
  prova::scriviMatrice(dir / "grande", 4.0 * Eigen::MatrixXd::Identity(6, 6));
  std::ofstream(dir / "risultato") << "old\n";
  const prova::Esito e = prova::esegui(dir, {"dp", "dz", "dm", "2", "hb", "1", "zero", "1e308", "hx", "grande", "0.5",
                                             "0.01", "-1", "3", "20", "tab"});
  EXPECT_EQ(e.stato, 1);
  EXPECT_NE(e.err.find("the excited Hamiltonian (files hx, grande) is too large"), std::string::npos) << e.err;
  EXPECT_EQ(prova::leggiFile(dir / "risultato"), "old\n");
}

// A grid too large for the memory the run may use ends with a plain message.
TEST(OspreyErrori, OutOfMemoryIsSaidPlainly) {
  prova::Cartella dir;
  scriviInsieme(dir);
  std::vector<std::string> items = riga();
  items[11] = "2147483647";  // np: 51 GB of intensities
  const prova::Esito e = prova::esegui(dir, items, "ulimit -v 4000000 &&");
  EXPECT_EQ(e.stato, 1);
  EXPECT_EQ(e.err, "osprey: out of memory: the matrices or the energy grids of this run are too large for this machine\n");
  EXPECT_FALSE(prova::esiste(dir / "risultato"));
}
