// The command line of osprey: help, item counts and number items, all checked
// before any file is read (the files named here do not exist).
#include <algorithm>

#include "support/osprey_run.h"

using test_support::RunFolder;
using test_support::runOsprey;

namespace {

// Starts the program with lists of items and checks its answer. One good line is the base: tests
// shorten it, extend it or replace one item, and a shared check demands the usage text, a single
// error line and no result file. Lines that pass the checks are recognised by a different failure,
// which names the first file that does not exist.
const std::string kUsage =
    "  D+ Dz D-   NumeroIngredienti ..... mat1base   peso1 .... matnbase   peson     \n"
    "                               mat1exci  .... matnbase       dene temp e1 e2 np  fileallargamenti \n";

// A short-form line with one ingredient: 3 * 1 + 11 = 14 items with the program.
std::vector<std::string> goodItems() {
  // Counted from 1, item 4 is the number of ingredients, 6 is the weight of hb, 8 to 12 are dene,
  // temp, e1, e2 and np, and 13 is the width table.
  return {"dp", "dz", "dm", "1", "hb", "0.5", "hx", "0.1", "0.001", "0.2", "0.4", "30", "tab"};
}

void expectRefused(const RunFolder& dir, const std::vector<std::string>& items, const std::string& inMessage) {
  const test_support::RunResult e = runOsprey(dir, items);
  EXPECT_EQ(e.status, 1);
  EXPECT_EQ(e.out, "Hello, World!\n ERROR \n" + kUsage);
  EXPECT_EQ(std::count(e.err.begin(), e.err.end(), '\n'), 1) << e.err;
  EXPECT_NE(e.err.find(inMessage), std::string::npos) << e.err;
  EXPECT_FALSE(test_support::fileExists(dir / "risultato"));
}

}  // namespace

TEST(OspreyCommandLine, BareRunPrintsUsageAndAnEmptyLineWithStatusZero) {
  ASSERT_EQ(kUsage.size(), 180u);
  RunFolder dir;
  const test_support::RunResult e = runOsprey(dir, {});
  EXPECT_EQ(e.status, 0);
  EXPECT_EQ(e.out, "Hello, World!\n" + kUsage + "\n");
  EXPECT_EQ(e.err, "");
  EXPECT_FALSE(test_support::fileExists(dir / "risultato"));
}

TEST(OspreyCommandLine, WrongItemCountsAreRefusedBeforeAnyFile) {
  RunFolder dir;
  std::vector<std::vector<std::string>> lines;
  const std::vector<std::string> good = goodItems();
  // Below 4 items the ingredient count itself is absent, which gives the "too few" message; with 4
  // or 12 items the count of 1 is there but the line length does not fit it.
  for (std::size_t n : {1u, 3u, 4u, 12u})  // too few, and one short of the short form
    lines.emplace_back(good.begin(), good.begin() + n);
  // The long form has three more items, 16 in all, so these lines of 14, 15 and 17 items fit
  // neither form.
  for (int extra : {1, 2, 4}) {  // between and beyond the two forms
    std::vector<std::string> r = good;
    for (int i = 0; i < extra; ++i) r.push_back("x");
    lines.push_back(r);
  }
  for (const auto& r : lines) {
    SCOPED_TRACE(r.size());
    expectRefused(dir, r, r.size() < 4 ? "too few items" : "wrong number of items");
  }
}

TEST(OspreyCommandLine, BadNumberItemsAreNamed) {
  struct Case {
    int item;
    std::string value;
    std::string inMessage;
  };
  const std::vector<Case> cases = {
      {4, "1.0", "item 4 (number of ingredients)"},
      {4, "uno", "item 4 (number of ingredients): \"uno\" is not a whole number"},
      {4, "-1", "item 4 (number of ingredients): \"-1\" must be >= 0"},
      {6, "abc", "item 6 (weight): \"abc\" is not a finite number"},
      {6, "0.5x", "item 6"},                         {6, "nan", "item 6"},
      {8, "-1e-3", "item 8 (dene): \"-1e-3\" must be >= 0"},
      {9, "-0.1", "item 9 (temp): \"-0.1\" must be >= 0"},
      {9, "inf", "item 9"},                          {10, "1e999", "item 10 (e1)"},
      {11, "", "item 11 (e2)"},                      {12, "0", "item 12 (np): \"0\" must be >= 1"},
      {12, "-3", "item 12"},                         {12, "2.5", "item 12"},
      {12, "99999999999", "item 12 (np): \"99999999999\" is out of range"},
      // finite items whose 30-point grid is not: 29 x 1e308
      {10, "-1e308", "items 10 to 12 (e1, e2, np): the grid's energies in eV overflow a double"},
  };
  RunFolder dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    std::vector<std::string> r = goodItems();
    // Item numbers in the messages start at 1, while the vector starts at 0.
    r[c.item - 1] = c.value;
    expectRefused(dir, r, c.inMessage);
  }
}

TEST(OspreyCommandLine, AcceptedLinesGetPastTheChecksToTheFirstFile) {
  RunFolder dir;
  std::vector<std::string> longForm = goodItems();
  for (const char* x : {"?", "?", "out.dat"}) longForm.push_back(x);
  // With no ingredients 10 items remain; dene and temp at 0 and np at 1 are the lowest values
  // accepted.
  std::vector<std::string> noIngredients = {"dp", "dz", "dm", "0", "0", "0", "0.1", "0.2", "1", "tab"};
  // Sizes are checked first, ground ingredients before dipoles: the first missing
  // file is named.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {goodItems(), "hb"}, {longForm, "hb"}, {noIngredients, "dp"}};
  for (const auto& [r, firstMissing] : cases) {
    const test_support::RunResult e = runOsprey(dir, r);
    EXPECT_EQ(e.status, 1);
    // The greeting without ERROR and usage shows that the items were accepted and that the failure
    // came later, from a file.
    EXPECT_EQ(e.out, "Hello, World!\n");
    EXPECT_NE(e.err.find(firstMissing), std::string::npos) << e.err;
  }
}
