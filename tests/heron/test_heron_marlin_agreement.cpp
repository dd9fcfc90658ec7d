// heron's configurations and marlin's dipoles in one sign convention: for Ti3+
// 2p6 3d1 -> 2p5 3d2 (10 and 270 determinants) every dipole element written by
// marlin must equal, up to one common factor (the radial integral times the
// spectator overlaps, the same for every pair here), the element
//   <f| a+(3d m') a(2p m) |g> * sqrt(4 pi / 3) <3d m'| Y_1q |2p m>
// worked out in this test from the written determinants by plain operator
// algebra on their level lists (determinant = sign * a+(l_0) ... a+(l_N-1) |0>).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "io/matrix_market.h"
#include "atomic/Wignercoef.h"

namespace fs = std::filesystem;

namespace {

using Level = std::array<int, 4>;  // n, l, ml, spin
using Levels = std::vector<Level>;

struct Determinants {
  std::vector<Levels> levels;
  std::vector<int> signs;
  std::map<Levels, int> index;  // levels in written order -> position
};

Determinants readDeterminants(const fs::path& file) {
  std::ifstream in(file);
  const auto doc = nlohmann::json::parse(in);
  Determinants d;
  for (const auto& subspace : doc["subspaces"])
    for (const auto& det : subspace) {
      Levels l;
      for (const auto& level : det["levels"]) l.push_back({level[0], level[1], level[2], level[3]});
      d.index[l] = static_cast<int>(d.levels.size());
      d.levels.push_back(l);
      d.signs.push_back(det["sign"]);
    }
  return d;
}

// Sorts into canonical order (n, l, ml, spin down first) by adjacent swaps and
// returns the sign of the permutation.
int sortCanonically(Levels& l) {
  int sign = 1;
  for (std::size_t i = 1; i < l.size(); ++i)
    for (std::size_t k = i; k > 0 && l[k] < l[k - 1]; --k) {
      std::swap(l[k], l[k - 1]);
      sign = -sign;
    }
  return sign;
}

}  // namespace

TEST(HeronWithMarlin, DipoleElementsFollowTheWrittenDeterminantConvention) {
  const fs::path dir = fs::temp_directory_path() / ("heron_marlin_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "ti.toml") << "element = \"Ti\"\nactive = [\"2p\", \"3d\"]\n"
                                    "[initial]\nconfiguration = \"[Ar] 3d1\"\n"
                                    "[final]\nconfiguration = \"[Ar] 2p5 3d2\"\n";
  const std::string bin = PROGRAM_DIR;
  const std::string cmd = "cd '" + dir.string() + "' && '" + bin + "/heron' ti.toml out > heron.log 2>&1 && cd out && '" +
                          bin + "/marlin' initial.json final.json > marlin.log 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  const fs::path out = dir / "out";
  const Determinants initial = readDeterminants(out / "initial.json"), final = readDeterminants(out / "final.json");
  ASSERT_EQ(initial.levels.size(), 10u);
  ASSERT_EQ(final.levels.size(), 270u);

  // Expected elements, one matrix per q = +1, 0, -1 (files dipoliPlus, dipoliZ, dipoliMinus).
  std::map<int, std::map<std::pair<int, int>, double>> expected;
  for (std::size_t g = 0; g < initial.levels.size(); ++g) {
    const Levels& from = initial.levels[g];
    for (std::size_t pos = 0; pos < from.size(); ++pos) {
      const Level hole = from[pos];
      if (hole[1] != 1) continue;
      for (int m = -2; m <= 2; ++m) {
        const Level electron = {3, 2, m, hole[3]};
        if (std::find(from.begin(), from.end(), electron) != from.end()) continue;
        // a(hole): move it to the front, (-1)^pos, and drop it; a+(electron): put it in front.
        Levels to = from;
        to.erase(to.begin() + static_cast<long>(pos));
        to.insert(to.begin(), electron);
        const int sign = ((pos % 2) ? -1 : 1) * sortCanonically(to);
        const auto f = final.index.find(to);
        ASSERT_NE(f, final.index.end());
        const int q = m - hole[2];
        if (std::abs(q) > 1) continue;
        const double angular = ((m % 2) ? -1.0 : 1.0) * std::sqrt(15.0) * threeJRacah(2, 1, 1, -m, q, hole[2]) *
                               threeJRacah(2, 1, 1, 0, 0, 0);
        expected[q][{f->second, static_cast<int>(g)}] +=
            sign * initial.signs[g] * final.signs[static_cast<std::size_t>(f->second)] * angular;
      }
    }
  }

  double factor = 0;
  for (const auto& [q, file] : std::map<int, std::string>{{1, "dipoliPlus.dat"}, {0, "dipoliZ.dat"}, {-1, "dipoliMinus.dat"}}) {
    SCOPED_TRACE(file);
    const MatrixTriplets D = readMatrixMarket((out / file).string(), 1.0);
    EXPECT_EQ(D.shape.rows, 270);
    EXPECT_EQ(D.shape.cols, 10);
    std::map<std::pair<int, int>, double> written;
    for (std::size_t k = 0; k < D.val.size(); ++k) written[{D.row[k], D.col[k]}] += D.val[k];
    EXPECT_EQ(written.size(), expected[q].size());
    for (const auto& [position, value] : expected[q]) {
      const double w = written.count(position) ? written[position] : 0.0;
      if (factor == 0) factor = w / value;
      EXPECT_NEAR(w, factor * value, 1e-10 * std::abs(factor)) << position.first << "," << position.second;
    }
  }
  EXPECT_NE(factor, 0.0);
  fs::remove_all(dir);
}
