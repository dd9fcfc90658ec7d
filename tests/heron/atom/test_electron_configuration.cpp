// Configuration strings: noble-gas cores, replaced core occupations, and the
// determinant counts of the active subshells that follow from them.
#include <gtest/gtest.h>

#include "io/input_error.h"
#include "heron/manybody/determinant_basis.h"
#include "heron/atom/electron_configuration.h"

TEST(ElectronConfiguration, CoresAndReplacedOccupations) {
  struct Case {
    std::string text;
    int electrons;
    int n, l, occupation;  // one subshell to look at
  };
  const std::vector<Case> cases = {
      {"[Ar] 3d8", 26, 2, 1, 6},          // Ni2+: the core keeps 2p6
      {"[Ar] 2p5 3d9", 26, 2, 1, 5},      // the written 2p5 replaces the core's 2p6
      {"[Xe] 3d9 4f8", 61, 3, 2, 9},      // Gd3+ M-edge final state
      {"1s1", 1, 1, 0, 1},                // no core
      {"[He] 2s2 2p0", 4, 2, 1, 0},       // an empty subshell is kept with occupation 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto shells = parseConfiguration(c.text);
    EXPECT_EQ(electronCount(shells), c.electrons);
    EXPECT_EQ(occupationOf(shells, c.n, c.l), c.occupation);
    for (std::size_t i = 1; i < shells.size(); ++i)
      EXPECT_TRUE(shells[i - 1].n < shells[i].n || (shells[i - 1].n == shells[i].n && shells[i - 1].l < shells[i].l));
  }
  for (const char* bad : {"[Ar] 3d11", "[Ar] 3d8 3d2", "3d8 [Ar]", "[Rn] 5f2", "3x2", "3f2", ""}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(parseConfiguration(bad), InputError);
  }
}

TEST(DeterminantBasis, SizesSubspacesAndLookup) {
  // 2p5 3d9: 6 x 10 determinants, lowest 2Jz = -3 - 5 (one hole at the top of each);
  // 4f7: C(14, 7) = 3432, lowest 2Jz = -7 - 5 - 5 - 3 - 3 - 1 - 1.
  struct Case {
    std::vector<std::pair<int, int>> shells;
    std::vector<int> occupations;
    int size, lowestTwiceJz;
  };
  const std::vector<Case> cases = {{{{2, 1}, {3, 2}}, {5, 9}, 60, -8}, {{{4, 3}}, {7}, 3432, -25}};
  for (const Case& c : cases) {
    const SpinOrbitalSet set = makeSpinOrbitalSet(c.shells);
    const DeterminantBasis basis = buildDeterminantBasis(set, c.occupations);
    EXPECT_EQ(basis.size(), c.size);
    EXPECT_EQ(basis.subspaceTwiceJz.front(), c.lowestTwiceJz);
    EXPECT_EQ(basis.subspaceTwiceJz.back(), -c.lowestTwiceJz);
    for (int s = 0; s < basis.subspaces(); ++s)
      for (int i = basis.subspaceStart[s]; i < basis.subspaceStart[s + 1]; ++i) {
        EXPECT_EQ(twiceJz(basis.masks[i], set), basis.subspaceTwiceJz[s]);
        EXPECT_EQ(basis.find(basis.masks[i]), i);
        if (i > basis.subspaceStart[s]) EXPECT_LT(basis.masks[i - 1], basis.masks[i]);
      }
  }
}
