// The command line of osprey: help, item counts and number items, all checked
// before any file is read (the files named here do not exist).
#include <algorithm>

#include "support/osprey_run.h"

using prova::Cartella;
using prova::esegui;

namespace {

const std::string kUtilizzo =
    "  D+ Dz D-   NumeroIngredienti ..... mat1base   peso1 .... matnbase   peson     \n"
    "                               mat1exci  .... matnbase       dene temp e1 e2 np  fileallargamenti \n";

// A short-form line with one ingredient: 3 * 1 + 11 = 14 items with the program.
std::vector<std::string> rigaBuona() {
  return {"dp", "dz", "dm", "1", "hb", "0.5", "hx", "0.1", "0.001", "0.2", "0.4", "30", "tab"};
}

void attendiRifiuto(const Cartella& dir, const std::vector<std::string>& items, const std::string& nelErrore) {
  const prova::Esito e = esegui(dir, items);
  EXPECT_EQ(e.stato, 1);
  EXPECT_EQ(e.out, "Hello, World!\n ERROR \n" + kUtilizzo);
  EXPECT_EQ(std::count(e.err.begin(), e.err.end(), '\n'), 1) << e.err;
  EXPECT_NE(e.err.find(nelErrore), std::string::npos) << e.err;
  EXPECT_FALSE(prova::esiste(dir / "risultato"));
}

}  // namespace

TEST(RigaComando, BareRunPrintsUsageAndAnEmptyLineWithStatusZero) {
  ASSERT_EQ(kUtilizzo.size(), 180u);
  Cartella dir;
  const prova::Esito e = esegui(dir, {});
  EXPECT_EQ(e.stato, 0);
  EXPECT_EQ(e.out, "Hello, World!\n" + kUtilizzo + "\n");
  EXPECT_EQ(e.err, "");
  EXPECT_FALSE(prova::esiste(dir / "risultato"));
}

TEST(RigaComando, WrongItemCountsAreRefusedBeforeAnyFile) {
  Cartella dir;
  std::vector<std::vector<std::string>> righe;
  const std::vector<std::string> buona = rigaBuona();
  for (std::size_t n : {1u, 3u, 4u, 12u})  // too few, and one short of the short form
    righe.emplace_back(buona.begin(), buona.begin() + n);
  for (int extra : {1, 2, 4}) {  // between and beyond the two forms
    std::vector<std::string> r = buona;
    for (int i = 0; i < extra; ++i) r.push_back("x");
    righe.push_back(r);
  }
  for (const auto& r : righe) {
    SCOPED_TRACE(r.size());
    attendiRifiuto(dir, r, r.size() < 4 ? "too few items" : "wrong number of items");
  }
}

TEST(RigaComando, BadNumberItemsAreNamed) {
  struct Caso {
    int item;
    std::string valore;
    std::string nelErrore;
  };
  const std::vector<Caso> casi = {
      {4, "1.0", "item 4 (number of ingredients)"}, {4, "uno", "item 4"},
      {4, "-1", "item 4"},                           {6, "abc", "item 6 (weight)"},
      {6, "0.5x", "item 6"},                         {6, "nan", "item 6"},
      {8, "-1e-3", "item 8 (dene)"},                 {9, "-0.1", "item 9 (temp)"},
      {9, "inf", "item 9"},                          {10, "1e999", "item 10 (e1)"},
      {11, "", "item 11 (e2)"},                      {12, "0", "item 12 (np)"},
      {12, "-3", "item 12"},                         {12, "2.5", "item 12"},
      {12, "99999999999", "item 12 (np): \"99999999999\" is out of range"},
      // finite items whose 30-point grid is not: 29 x 1e308
      {10, "-1e308", "items 10 to 12 (e1, e2, np): the grid's energies in eV overflow a double"},
  };
  Cartella dir;
  for (const Caso& c : casi) {
    SCOPED_TRACE(c.valore);
    std::vector<std::string> r = rigaBuona();
    r[c.item - 1] = c.valore;
    attendiRifiuto(dir, r, c.nelErrore);
  }
}

TEST(RigaComando, AcceptedLinesGetPastTheChecksToTheFirstFile) {
  Cartella dir;
  std::vector<std::string> lunga = rigaBuona();
  for (const char* x : {"?", "?", "out.dat"}) lunga.push_back(x);
  std::vector<std::string> zeroIngredienti = {"dp", "dz", "dm", "0", "0", "0", "0.1", "0.2", "1", "tab"};
  // Sizes are checked first, ground ingredients before dipoles: the first missing
  // file is named.
  const std::vector<std::pair<std::vector<std::string>, std::string>> casi = {
      {rigaBuona(), "hb"}, {lunga, "hb"}, {zeroIngredienti, "dp"}};
  for (const auto& [r, primo] : casi) {
    const prova::Esito e = esegui(dir, r);
    EXPECT_EQ(e.stato, 1);
    EXPECT_EQ(e.out, "Hello, World!\n");
    EXPECT_NE(e.err.find(primo), std::string::npos) << e.err;
  }
}
