// The configuration record: construction, the JSON round trip through fichier and
// serializza, the canonical order of spin-orbitals, and a table of invalid files,
// each reported with its JSON path and leaving the record untouched.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "io/input_error.h"
#include "atomic/asfhfs.h"
#include "atomic/canonical_order.h"
#include "atomic/configuration_json.h"
#include "atomic/projections.h"
#include "support/test_configurations.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

using test_support::spinOrbital;

// The document the tests start from, returned by value so that each can alter its own copy. Its
// three subspaces hold 2, 0 and 1 determinants, which covers an empty one, and a level is [n, l,
// ml, spin]. "label" and "energy" are extra keys that reading accepts and writing does not give
// back.
json validDocument() {
  return json::parse(R"({
    "format": "atomic-configuration", "version": 1, "electrons": 2, "label": "ignored",
    "grid": [0.0005, 0.001, 0.002],
    "radial": [ {"n": 1, "l": 0, "p": [0.001, 0.002, 0.004]},
                {"n": 2, "l": 1, "p": [0.0, 0.0001, 0.0003], "energy": -1.5} ],
    "subspaces": [ [ {"sign": 1,  "levels": [[1, 0, 0, 1], [2, 1, 1, -1]]},
                     {"sign": -1, "levels": [[1, 0, 0, -1], [2, 1, -1, 1]]} ],
                   [],
                   [ {"sign": 1,  "levels": [[2, 1, 0, 1], [1, 0, 0, 1]]} ] ]
  })");
}

// Gives each test its own folder, named by process id and test name so that tests run in parallel
// do not share files, and removes it with its contents afterwards, also when the test failed.
class ConfigurationFile : public ::testing::Test {
protected:
  fs::path dir;
  void SetUp() override {
    dir = fs::temp_directory_path() / ("marlin_conf_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Replaces a file of the same name and returns the full path, the text with which the error
  // messages begin.
  std::string write(const std::string& name, const std::string& text) {
    const std::string p = (dir / name).string();
    std::ofstream(p) << text;
    return p;
  }
  // serializza works in both directions: it reads after aprilecture and writes after apriecriture.
  // An InputError from opening or reading goes straight to the calling test, and chiudi is then
  // not reached.
  static void readRecord(const std::string& p, asfhfs& a) {
    fichier f;
    f.aprilecture(p);
    a.serializza(f);
    f.chiudi();
  }
};

}  // namespace

TEST(Record, FreshRecord) {
  asfhfs a;
  EXPECT_EQ(a.parzialiattivi, 2);
  EXPECT_STREQ(a.mappaparziali[0], "H0base");
  EXPECT_STREQ(a.mappaparziali[1], "HCrist");
  EXPECT_EQ(a.noforb.rows(), 0);
  EXPECT_EQ(a.noforb.columns(), 1);
  EXPECT_EQ(a.loforb.rows(), 0);
  EXPECT_EQ(a.loforb.columns(), 1);
  // The sum is zero only if both dimensions are, unlike noforb and loforb above, which start with
  // no rows but one column.
  for (const uMatrix<double>* m : {&a.autostato, &a.eVal, &a.uz, &a.cristallo, &a.occsottospazio})
    EXPECT_EQ(m->rows() + m->columns(), 0);
  EXPECT_EQ(a.num_orbitale.rows(), 0);
}

TEST(CanonicalOrder, CanonicalOrderAndPermutationSign) {
  // The code order agrees with the lexicographic order of (n, l, ml, spin).
  std::vector<LIVELLO> allLevels;
  // 2 * (1 + 4 + 9 + 16) = 60 spin-orbitals, so the loops below compare 3600 ordered pairs. These
  // include each one with itself, where a strict order must answer false.
  for (int n = 1; n <= 4; ++n)
    for (int l = 0; l < n; ++l)
      for (int ml = -l; ml <= l; ++ml)
        for (int s : {-1, 1}) allLevels.push_back(spinOrbital(n, l, ml, s));
  for (const LIVELLO& a : allLevels)
    for (const LIVELLO& b : allLevels)
      ASSERT_EQ(precedesCanonically(a, b), std::make_tuple(a.n, a.l, a.mz, a.sz) < std::make_tuple(b.n, b.l, b.mz, b.sz));
  // Sorting gives the sign of the permutation: one swap, then a 3-cycle (even).
  struct Case { std::vector<LIVELLO> l; int sign; };
  // The second case has two inversions, since ml -1 sorts before ml 1. The third is a complete
  // reversal of four entries, 6 inversions and so even; it also needs spin -1 to sort before +1 at
  // equal n, l and ml.
  const Case cases[] = {{{spinOrbital(2, 1, 0, 1), spinOrbital(1, 0, 0, 1)}, -1},
                       {{spinOrbital(2, 1, 1, -1), spinOrbital(1, 0, 0, 1), spinOrbital(2, 1, -1, 1)}, 1},
                       {{spinOrbital(3, 2, 0, 1), spinOrbital(3, 2, 0, -1), spinOrbital(2, 0, 0, 1), spinOrbital(1, 0, 0, -1)}, 1}};
  // Taken by value because the sort works in place and `cases` is const.
  for (Case c : cases) {
    EXPECT_EQ(sortToCanonicalOrder(c.l), c.sign);
    // Neighbours must precede strictly, so a list with a repeated spin-orbital would fail here.
    for (std::size_t k = 1; k < c.l.size(); ++k) EXPECT_TRUE(precedesCanonically(c.l[k - 1], c.l[k]));
  }
}

TEST_F(ConfigurationFile, ReadsTheFileIntoTheRecord) {
  asfhfs a;
  readRecord(write("a.json", validDocument().dump()), a);
  EXPECT_EQ(a.nel, 2);
  ASSERT_EQ(a.nsottospazi, 3);
  // inizio and fine are half-open bounds in one numbering that runs through all subspaces: the
  // counts 2, 0, 1 give [0, 2), [2, 2) and [2, 3). The empty subspace keeps its place with equal
  // bounds.
  EXPECT_EQ(a.sottospazi[0].inizio, 0);
  EXPECT_EQ(a.sottospazi[0].fine, 2);
  EXPECT_EQ(a.sottospazi[1].inizio, 2);
  EXPECT_EQ(a.sottospazi[1].fine, 2);
  EXPECT_EQ(a.sottospazi[2].inizio, 2);
  EXPECT_EQ(a.sottospazi[2].fine, 3);
  // Determinant 2 is addressed with its own index in its subspace.
  const DETERMINANTE& d = a.sottospazi[2].base_canonica[2];
  EXPECT_EQ(d.getsegno(), 1);
  // Reading keeps the levels in the order of the file: (2, 1) stays ahead of (1, 0), although the
  // canonical order is the reverse.
  EXPECT_TRUE(sameSpinOrbital(d.getlevel(0), spinOrbital(2, 1, 0, 1)));
  EXPECT_TRUE(sameSpinOrbital(d.getlevel(1), spinOrbital(1, 0, 0, 1)));
  // A null shell sums over all electrons: two spins up give 1/2 + 1/2 = 1.
  EXPECT_EQ(Sz(d, nullptr), 1.0);
  EXPECT_EQ(Mz(a.sottospazi[0].base_canonica[0], nullptr), 1.0);
  // With a shell given, only its electrons count. Determinant 1 has spin down in (1, 0) and spin
  // up in (2, 1), so the spin over (2, 1) alone is 0.5, where the sum over both would be 0.
  const COUCHE p{2, 1};
  EXPECT_EQ(Mz(a.sottospazi[0].base_canonica[1], &p), -1.0);
  EXPECT_EQ(Sz(a.sottospazi[0].base_canonica[1], &p), 0.5);
  ASSERT_EQ(a.hfs.get_n_grille(), 3);
  ASSERT_EQ(a.hfs.get_n_stati(), 2);
  EXPECT_EQ(a.hfs.getx()[2], 0.002);
  EXPECT_EQ(a.hfs.getpsi()[1][2], 0.0003);
  // num_orbitale(n, l) is the position of that shell in the "radial" list.
  EXPECT_EQ(a.num_orbitale(1, 0), 0);
  EXPECT_EQ(a.num_orbitale(2, 1), 1);
}

TEST_F(ConfigurationFile, WriteThenReadGivesTheSameRecordBitForBit) {
  asfhfs a;
  std::vector<double> x;
  // The exponential and the division by 3 give radii with no short decimal form, so a writer that
  // drops digits would fail the exact comparisons below. The sines divided by 7 do the same for
  // the radial functions.
  for (int k = 0; k < 7; ++k) x.push_back(1e-3 * std::exp(0.7 * k) / 3.0);
  // Listed with (3, 2) ahead of (2, 1), so the indices checked after reading must follow the list
  // and not a sorted order. The empty sample lists are filled by the loop below, one value per
  // radius.
  std::vector<Atomo_sferico::RadialState> st = {{3, 2, {}}, {2, 1, {}}};
  for (auto& s : st)
    for (double r : x) s.p.push_back(std::sin(s.n * r) / 7.0);
  a.setRadial(x, st);
  // Signs of both kinds and levels out of canonical order: a round trip that sorted the levels or
  // changed a sign would show.
  a.setDeterminants(2, {{DETERMINANTE(-1, {spinOrbital(3, 2, -2, 1), spinOrbital(2, 1, 1, -1)})},
                             {DETERMINANTE(1, {spinOrbital(2, 1, 0, 1), spinOrbital(3, 2, 2, -1)}),
                              DETERMINANTE(1, {spinOrbital(2, 1, -1, 1), spinOrbital(2, 1, 0, 1)})}});
  const std::string p = (dir / "out.json").string();
  fichier f;
  f.apriecriture(p);
  a.serializza(f);
  f.chiudi();
  // The file is the record's text, one line of JSON.
  std::ifstream written(p);
  const std::string text((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, configurationText(a, p));
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1);

  asfhfs b;
  readRecord(p, b);
  EXPECT_EQ(b.nel, 2);
  ASSERT_EQ(b.hfs.get_n_grille(), 7);
  ASSERT_EQ(b.hfs.get_n_stati(), 2);
  for (int k = 0; k < 7; ++k) {
    // Exact equality on purpose: a tolerance would hide a lost last digit.
    EXPECT_EQ(b.hfs.getx()[k], x[k]);
    for (int s = 0; s < 2; ++s) EXPECT_EQ(b.hfs.getpsi()[s][k], st[s].p[k]);
  }
  EXPECT_EQ(b.num_orbitale(3, 2), 0);
  EXPECT_EQ(b.num_orbitale(2, 1), 1);
  // -1 marks an (n, l) with no radial state; 0 is a valid index, the first state.
  EXPECT_EQ(b.num_orbitale(1, 0), -1);
  ASSERT_EQ(b.nsottospazi, 2);
  for (int s = 0; s < 2; ++s) {
    // The bounds are asserted, not just expected, because the loop below uses them to index the
    // determinants of both records.
    ASSERT_EQ(b.sottospazi[s].inizio, a.sottospazi[s].inizio);
    ASSERT_EQ(b.sottospazi[s].fine, a.sottospazi[s].fine);
    for (int i = b.sottospazi[s].inizio; i < b.sottospazi[s].fine; ++i) {
      const DETERMINANTE& da = a.sottospazi[s].base_canonica[i];
      const DETERMINANTE& db = b.sottospazi[s].base_canonica[i];
      EXPECT_EQ(db.getsegno(), da.getsegno());
      ASSERT_EQ(db.getnel(), 2);
      for (int k = 0; k < 2; ++k) EXPECT_TRUE(sameSpinOrbital(db.getlevel(k), da.getlevel(k)));
    }
  }
}

// A ligand shell (version 2) is read without samples, its spin-orbitals named like
// any other; writing gives back version 2 with the same entry, and a record
// without one is still written as version 1, the same text it was read from.
TEST_F(ConfigurationFile, LigandShellsRoundTripAndVersionOneStaysVersionOne) {
  json doc = validDocument();
  doc["version"] = 2;
  // l = 2 with n = 1 lies outside 0..n-1, which an atomic shell must keep, but is accepted for a
  // ligand shell.
  doc["radial"].push_back({{"n", 1}, {"l", 2}, {"kind", "ligand"}});
  // "atomic" is what a missing kind means, so writing leaves the key out again, as checked below.
  doc["radial"][0]["kind"] = "atomic";
  // Goes into the subspace that was empty and mixes a ligand level with an atomic one.
  doc["subspaces"][1].push_back({{"sign", 1}, {"levels", {{1, 2, -2, 1}, {2, 1, 0, -1}}}});
  asfhfs a;
  readRecord(write("v2.json", doc.dump()), a);
  ASSERT_EQ(a.hfs.get_n_stati(), 3);
  EXPECT_FALSE(a.hfs.isLigand(0));
  EXPECT_TRUE(a.hfs.isLigand(2));
  // The ligand shell is numbered with the atomic ones: third in the list, index 2.
  EXPECT_EQ(a.num_orbitale(1, 2), 2);
  EXPECT_EQ(a.sottospazi[1].fine - a.sottospazi[1].inizio, 1);
  const json back = configurationToJson(a);
  EXPECT_EQ(back["version"], 2);
  EXPECT_EQ(back["radial"][2], json({{"n", 1}, {"l", 2}, {"kind", "ligand"}}));
  EXPECT_FALSE(back["radial"][0].contains("kind"));
  EXPECT_EQ(back["subspaces"][1][0]["levels"], json({{1, 2, -2, 1}, {2, 1, 0, -1}}));

  const json v1 = validDocument();
  asfhfs b;
  readRecord(write("v1.json", v1.dump()), b);
  json expected = v1;
  // The record does not keep "label" or "energy", so they are taken out before the comparison.
  // Objects compare by content, so the order of their keys does not matter.
  expected.erase("label");
  expected["radial"][1].erase("energy");
  EXPECT_EQ(configurationToJson(b), expected);
}

// Files of one record in different forms read to the same record: keys in
// another order (subspaces first, levels before sign), extra keys in a
// determinant, and whitespace. The usual form takes a faster reading than the
// others, so this holds the two readings to each other.
TEST_F(ConfigurationFile, OneRecordInEveryFormReadsTheSame) {
  asfhfs usual;
  readRecord(write("usual.json", validDocument().dump()), usual);
  // The records are compared through their written text. The second argument only names the file
  // in error messages, so the same "x" serves for each of them.
  const std::string expected = configurationText(usual, "x");
  json extraKey = validDocument();
  extraKey["subspaces"][0][1]["note"] = "kept apart";
  const std::string reordered = R"({"subspaces": [[{"levels": [[1, 0, 0, 1], [2, 1, 1, -1]], "sign": 1},
      {"levels": [[1, 0, 0, -1], [2, 1, -1, 1]], "sign": -1}], [], [{"sign": 1, "levels": [[2, 1, 0, 1], [1, 0, 0, 1]]}]],
      "radial": [{"p": [0.001, 0.002, 0.004], "n": 1, "l": 0}, {"n": 2, "l": 1, "p": [0.0, 0.0001, 0.0003]}],
      "grid": [0.0005, 0.001, 0.002], "electrons": 2, "version": 1, "format": "atomic-configuration"})";
  // dump(2) adds the line breaks and indentation that the plain dump() of the usual file lacks.
  for (const auto& [name, text] : {std::pair<std::string, std::string>{"extra.json", extraKey.dump(2)},
                                   {"reordered.json", reordered}}) {
    asfhfs other;
    readRecord(write(name, text), other);
    EXPECT_EQ(configurationText(other, "x"), expected) << name;
  }
}

TEST_F(ConfigurationFile, WritingAnInconsistentRecordIsRefused) {
  asfhfs a;
  a.setRadial({0.1, 0.2}, {{1, 0, {1.0, 2.0}}});
  // The only radial state is (1, 0) while the determinant uses (2, 1). The setters accept the pair
  // as it is; the mismatch is reported when the record is turned into text.
  a.setDeterminants(1, {{DETERMINANTE(1, {spinOrbital(2, 1, 0, 1)})}});
  const std::string p = (dir / "bad.json").string();
  fichier f;
  f.apriecriture(p);
  try {
    a.serializza(f);
    // Reached only if nothing was thrown. The catch then compares the whole message, which
    // EXPECT_THROW alone would not do.
    FAIL() << "no error";
  } catch (const InputError& e) {
    EXPECT_EQ(std::string(e.what()), p + ": subspaces[0][0].levels[0]: (n, l) = (2, 1) has no radial state");
  }
  f.chiudi();
  // Opening has already created the file, but the check comes before any output, so it stays
  // empty. The size is taken after chiudi so that text still in a buffer would count.
  EXPECT_EQ(fs::file_size(p), 0u);
  try {
    // The same refusal without a file: the name passed in takes the place of the path.
    configurationText(a, "named.json");
    FAIL() << "no error";
  } catch (const InputError& e) {
    EXPECT_EQ(std::string(e.what()), "named.json: subspaces[0][0].levels[0]: (n, l) = (2, 1) has no radial state");
  }
}

TEST_F(ConfigurationFile, InvalidFilesNameTheirJsonPath) {
  // `message` is everything after the path and ": ", compared in full, so a change of wording or
  // of the JSON path must be made here too.
  struct Case { std::function<void(json&)> corrupt; std::string message; };
  const std::vector<Case> cases = {
      {[](json& j) { j.erase("format"); }, "format: missing"},
      {[](json& j) { j["format"] = "other"; }, "format: must be \"atomic-configuration\""},
      {[](json& j) { j["version"] = 3; }, "version: must be 1 or 2"},
      {[](json& j) { j["radial"].push_back({{"n", 1}, {"l", 2}, {"kind", "ligand"}}); },
       "radial[2].kind: a ligand shell needs \"version\": 2"},
      {[](json& j) { j["version"] = 2; j["radial"].push_back({{"n", 1}, {"l", 2}, {"kind", "ligand"}, {"p", {0, 0, 0}}}); },
       "radial[2].p: a ligand shell has no radial function"},
      {[](json& j) { j["version"] = 2; j["radial"][1]["kind"] = "bath"; },
       "radial[1].kind: unknown kind \"bath\" (must be \"atomic\" or \"ligand\")"},
      {[](json& j) { j["version"] = 2; j["radial"].push_back({{"n", 2}, {"l", 1}, {"kind", "ligand"}}); },
       "radial[2]: (n, l) = (2, 1) appears twice, first at radial[1]"},
      {[](json& j) { j["electrons"] = 0; }, "electrons: must be >= 1"},
      {[](json& j) { j["electrons"] = 1.5; }, "electrons: must be an integer"},
      {[](json& j) { j["grid"] = {0.1}; }, "grid: needs at least two points"},
      {[](json& j) { j["grid"][1] = -0.001; }, "grid[1]: negative radius -0.001"},
      {[](json& j) { j["grid"][2] = 0.001; }, "grid[2]: not greater than grid[1]"},
      {[](json& j) { j["grid"][0] = "a"; }, "grid[0]: must be a number"},
      {[](json& j) { j["radial"][1]["l"] = 2; }, "radial[1].l: l 2 outside 0..n-1"},
      {[](json& j) { j["radial"][0]["n"] = 0; }, "radial[0].n: n 0 outside 1..127"},
      {[](json& j) { j["radial"][1].erase("p"); }, "radial[1].p: missing"},
      {[](json& j) { j["radial"][1]["p"].erase(2); }, "radial[1].p: 2 samples for a grid of 3 points"},
      {[](json& j) { j["radial"][1]["p"][1] = nullptr; }, "radial[1].p[1]: must be a number"},
      {[](json& j) { j["radial"][1]["n"] = 1; j["radial"][1]["l"] = 0; },
       "radial[1]: (n, l) = (1, 0) appears twice, first at radial[0]"},
      {[](json& j) { j["subspaces"] = json::object(); }, "subspaces: must be a list of subspaces"},
      {[](json& j) { j["subspaces"][1] = 3; }, "subspaces[1]: must be a list of determinants"},
      {[](json& j) { j["subspaces"][0][1]["sign"] = 0; }, "subspaces[0][1].sign: must be +1 or -1"},
      {[](json& j) { j["subspaces"][2][0].erase("sign"); }, "subspaces[2][0].sign: missing"},
      {[](json& j) { j["subspaces"][0][0]["levels"].erase(1); },
       "subspaces[0][0].levels: 1 spin-orbitals, the file declares 2 electrons"},
      {[](json& j) { j["subspaces"][0][1]["levels"][1] = {2, 1, 3, 1}; },
       "subspaces[0][1].levels[1]: ml 3 outside -l..l"},
      {[](json& j) { j["subspaces"][0][1]["levels"][1] = {2, 1, 0, 0}; },
       "subspaces[0][1].levels[1]: spin 0 is not +1 or -1"},
      {[](json& j) { j["subspaces"][0][1]["levels"][1] = {2, 1, 0}; },
       "subspaces[0][1].levels[1]: must be [n, l, ml, spin]"},
      {[](json& j) { j["subspaces"][0][1]["levels"][1] = {2, 1, 0, 1.0}; },
       "subspaces[0][1].levels[1][3]: must be an integer"},
      {[](json& j) { j["subspaces"][2][0]["levels"][0] = {3, 2, 0, 1}; },
       "subspaces[2][0].levels[0]: (n, l) = (3, 2) has no radial state"},
      {[](json& j) { j["subspaces"][0][0]["levels"][1] = {1, 0, 0, 1}; },
       "subspaces[0][0].levels[1]: spin-orbital [1,0,0,1] appears twice, first at subspaces[0][0].levels[0]"},
      // the determinant of subspaces[2][0] listed before it too, its spin-orbitals in the other order
      {[](json& j) { j["subspaces"][1].push_back({{"sign", -1}, {"levels", {{1, 0, 0, 1}, {2, 1, 0, 1}}}}); },
       "subspaces[2][0]: the same spin-orbitals as subspaces[1][0]: a determinant listed twice"},
  };
  // A valid record is read first in each case, so that a failed read has something it could
  // damage.
  const std::string good = write("good.json", validDocument().dump());
  for (std::size_t k = 0; k < cases.size(); ++k) {
    // A fresh copy for each case: the corruptions do not add up, and each message has a single
    // cause.
    json j = validDocument();
    cases[k].corrupt(j);
    const std::string p = write("bad" + std::to_string(k) + ".json", j.dump());
    asfhfs a;
    readRecord(good, a);
    try {
      readRecord(p, a);
      ADD_FAILURE() << "accepted: " << cases[k].message;
    } catch (const InputError& e) {
      EXPECT_EQ(std::string(e.what()), p + ": " + cases[k].message);
    }
    // The counts are those of good.json. A read that stored the new radial states before it met
    // the error would leave 3 of them in the cases that append a shell.
    EXPECT_EQ(a.nsottospazi, 3) << "record changed by a failed read";
    EXPECT_EQ(a.hfs.get_n_stati(), 2);
  }
}

TEST_F(ConfigurationFile, UnreadableFiles) {
  asfhfs a;
  const std::string missing = (dir / "missing.json").string();
  // The inner catch checks the text and throws again, so EXPECT_THROW still sees the exception and
  // its type. An exception of another type passes the inner catch and fails the macro.
  EXPECT_THROW(
      try { readRecord(missing, a); } catch (const InputError& e) {
        EXPECT_EQ(std::string(e.what()), missing + ": cannot open for reading");
        throw;
      },
      InputError);
  // bad syntax, a number too large for a double, and a document followed by a
  // zero byte (which the JSON reader would take for the end of its input)
  for (const std::string& text : {std::string("{\"format\": "), std::string("{\"grid\": [1e999]}"),
                                  std::string("{}\n") + '\0' + "garbage"}) {
    // The text is written by its length, so the zero byte and what follows it reach the file.
    const std::string broken = write("broken.json", text);
    EXPECT_THROW(
        try { readRecord(broken, a); } catch (const InputError& e) {
          // rfind from position 0 tests for a prefix: only the part before the JSON library's own
          // wording is fixed.
          EXPECT_EQ(std::string(e.what()).rfind(broken + ": not valid JSON: ", 0), 0u) << e.what();
          throw;
        },
        InputError);
  }
}

// A configuration file that is a pipe (with no writer, opening it would wait for
// ever), a device or a folder is refused by its type before it is opened.
TEST_F(ConfigurationFile, SpecialFilesAreRefusedByType) {
  const std::string fifo = (dir / "pipe").string();
  // Asserted because without the pipe the first case below would meet a missing file and another
  // message.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string folder = dir.string();
  const std::vector<std::pair<std::string, std::string>> cases = {
      {fifo, "it is a pipe"}, {"/dev/zero", "it is a device"}, {folder, "it is a folder"}};
  for (const auto& [path, reason] : cases) {
    fichier f;
    try {
      // The refusal must come from the opening itself; serializza is not called.
      f.aprilecture(path);
      ADD_FAILURE() << path << " opened";
    } catch (const InputError& e) {
      EXPECT_EQ(std::string(e.what()), path + ": cannot open for reading, " + reason);
    }
  }
}
