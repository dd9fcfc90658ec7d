/*
 * Enumerates the determinants of one or more configurations and lays them out by 2 Jz. Occupations
 * are checked and the total counted first, so an oversized basis is refused before a mask is
 * built. The masks are then assembled subshell by subshell, sorted, and copied into arrays that
 * share one position per determinant, while the index maps each mask back to that position.
 */
#include "heron/manybody/determinant_basis.h"

#include <algorithm>
#include <stdexcept>
#include <tuple>

#include "io/input_error.h"

int twiceJz(std::uint64_t mask, const SpinOrbitalSet& set) {
  int jz = 0;
  // m &= m - 1 clears the lowest set bit, so the loop runs once per electron. Orbitals with ml =
  // 2, spin +1 and ml = -1, spin -1 give 5 - 3 = 2.
  for (std::uint64_t m = mask; m; m &= m - 1) {
    const SpinOrbital& o = set.orbitals[__builtin_ctzll(m)];
    jz += 2 * o.ml + o.spin;
  }
  return jz;
}

namespace {

// Every mask of `k` bits among the lowest `width` bits, shifted up by `first`.
std::vector<std::uint64_t> subshellMasks(int width, int k, int first) {
  std::vector<std::uint64_t> out;
  // An empty subshell has one mask, zero. It is returned here because the step below takes
  // __builtin_ctzll(m), which is undefined for zero.
  if (k == 0) return {0};
  std::uint64_t m = (std::uint64_t(1) << k) - 1;
  const std::uint64_t end = std::uint64_t(1) << width;
  while (m < end) {
    out.push_back(m << first);
    const std::uint64_t t = m | (m - 1);  // next mask with the same bit count
    // From m = 0110, t = 0111 and t + 1 = 1000; the right-hand part restores the remaining bit at
    // the bottom, giving 1001. Masks therefore come out in ascending order.
    m = (t + 1) | (((~t & -~t) - 1) >> (__builtin_ctzll(m) + 1));
  }
  return out;
}

double binomial(int n, int k) {
  double b = 1;
  // Multiplying before dividing keeps b a whole number: after step i it is the binomial of n - k +
  // i over i. For n = 6, k = 2 it goes 5, then 15.
  for (int i = 1; i <= k; ++i) b = b * (n - k + i) / i;
  return b;
}

}  // namespace

DeterminantBasis buildDeterminantBasis(const SpinOrbitalSet& set, const std::vector<int>& occupations,
                                       long maxSize) {
  return buildDeterminantBasis(set, std::vector<std::vector<int>>{occupations}, maxSize);
}

DeterminantBasis buildDeterminantBasis(const SpinOrbitalSet& set, const std::vector<std::vector<int>>& configurations,
                                       long maxSize) {
  // Counted in double, so that a huge product is compared with the limit instead of overflowing an
  // integer. A 2p5 3d9 configuration adds 6 * 10 = 60.
  double total = 0;
  for (const std::vector<int>& occupations : configurations) {
    if (occupations.size() != set.subshells.size())
      throw InputError("one occupation per active subshell is needed");
    double size = 1;
    for (std::size_t s = 0; s < set.subshells.size(); ++s) {
      const int width = set.subshells[s].count();
      if (occupations[s] < 0 || occupations[s] > width)
        throw InputError("occupation " + std::to_string(occupations[s]) + " of an active subshell with l = " +
                         std::to_string(set.subshells[s].l) + " is outside 0.." + std::to_string(width));
      size *= binomial(width, occupations[s]);
    }
    total += size;
  }
  if (total > maxSize)
    throw InputError("the determinant basis would hold " + std::to_string(static_cast<long>(total)) +
                     " determinants, more than the limit of " + std::to_string(maxSize));

  // (2 Jz, mask, configuration) of every determinant, sorted.
  std::vector<std::tuple<int, std::uint64_t, int>> keyed;
  keyed.reserve(static_cast<std::size_t>(total));
  for (std::size_t k = 0; k < configurations.size(); ++k) {
    std::vector<std::uint64_t> masks{0};
    for (std::size_t s = 0; s < set.subshells.size(); ++s) {
      const auto part = subshellMasks(set.subshells[s].count(), configurations[k][s], set.subshells[s].first);
      std::vector<std::uint64_t> next;
      next.reserve(masks.size() * part.size());
      // Each subshell's masks are shifted to its own first bit, so OR joins them without
      // collisions as long as the subshells' bit ranges are disjoint.
      for (std::uint64_t m : masks)
        for (std::uint64_t p : part) next.push_back(m | p);
      masks.swap(next);
    }
    for (std::uint64_t m : masks) keyed.emplace_back(twiceJz(m, set), m, static_cast<int>(k));
  }
  std::sort(keyed.begin(), keyed.end());

  DeterminantBasis basis;
  basis.configurations = static_cast<int>(configurations.size());
  basis.masks.reserve(keyed.size());
  basis.configurationOf.reserve(keyed.size());
  basis.index.reserve(keyed.size());
  for (std::size_t i = 0; i < keyed.size(); ++i) {
    const auto& [jz, mask, configuration] = keyed[i];
    // The sort has put equal 2 Jz values side by side, so a change from the previous entry opens a
    // new subspace.
    if (i == 0 || jz != std::get<0>(keyed[i - 1])) {
      basis.subspaceStart.push_back(static_cast<int>(i));
      basis.subspaceTwiceJz.push_back(jz);
    }
    basis.masks.push_back(mask);
    basis.configurationOf.push_back(configuration);
    if (!basis.index.insert(mask, static_cast<int>(i)))
      throw std::logic_error("a configuration is listed twice in a determinant basis");
  }
  // The closing entry gives the last subspace an end, so subspaceStart has one more element than
  // subspaceTwiceJz.
  basis.subspaceStart.push_back(static_cast<int>(keyed.size()));
  return basis;
}
