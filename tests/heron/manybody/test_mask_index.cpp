// The table of determinant positions: every mask inserted is found at its
// position and every other mask is not, against a std::map, for bases of
// different sizes (the table grows past its first reservation).
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "heron/manybody/mask_index.h"

TEST(MaskIndex, FindsWhatAMapFinds) {
  for (const int count : {0, 1, 17, 3000, 70000}) {
    std::mt19937_64 gen(static_cast<unsigned>(count));
    MaskIndex index;
    index.reserve(static_cast<std::size_t>(count / 3));  // too small on purpose
    std::map<std::uint64_t, int> reference;
    // The mask 0 first (a valid key too), then masks of up to 12 bits among 40.
    while (static_cast<int>(reference.size()) < count) {
      std::uint64_t mask = 0;
      if (!reference.empty())
        for (int b = 0; b < 12; ++b) mask |= std::uint64_t(1) << (gen() % 40);
      const int position = static_cast<int>(reference.size());
      const bool fresh = reference.emplace(mask, position).second;
      EXPECT_EQ(index.insert(mask, position), fresh) << count;
    }
    // A mask already there is refused and keeps its position.
    if (count > 0) EXPECT_FALSE(index.insert(0, 12345));
    EXPECT_EQ(index.size(), reference.size());
    for (const auto& [mask, position] : reference) ASSERT_EQ(index.find(mask), position) << count;
    for (int k = 0; k < 20000; ++k) {
      const std::uint64_t probe = gen() & ((std::uint64_t(1) << 41) - 1);
      const auto it = reference.find(probe);
      ASSERT_EQ(index.find(probe), it == reference.end() ? -1 : it->second) << count;
    }
  }
}
