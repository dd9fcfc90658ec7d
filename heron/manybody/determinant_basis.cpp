#include "heron/manybody/determinant_basis.h"

#include <algorithm>

#include "io/input_error.h"

int twiceJz(std::uint64_t mask, const SpinOrbitalSet& set) {
  int jz = 0;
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
  if (k == 0) return {0};
  std::uint64_t m = (std::uint64_t(1) << k) - 1;
  const std::uint64_t end = std::uint64_t(1) << width;
  while (m < end) {
    out.push_back(m << first);
    const std::uint64_t t = m | (m - 1);  // next mask with the same bit count
    m = (t + 1) | (((~t & -~t) - 1) >> (__builtin_ctzll(m) + 1));
  }
  return out;
}

double binomial(int n, int k) {
  double b = 1;
  for (int i = 1; i <= k; ++i) b = b * (n - k + i) / i;
  return b;
}

}  // namespace

DeterminantBasis buildDeterminantBasis(const SpinOrbitalSet& set, const std::vector<int>& occupations,
                                       long maxSize) {
  if (occupations.size() != set.subshells.size())
    throw InputError("one occupation per active subshell is needed");
  double total = 1;
  for (std::size_t s = 0; s < set.subshells.size(); ++s) {
    const int width = set.subshells[s].count();
    if (occupations[s] < 0 || occupations[s] > width)
      throw InputError("occupation " + std::to_string(occupations[s]) + " of an active subshell with l = " +
                       std::to_string(set.subshells[s].l) + " is outside 0.." + std::to_string(width));
    total *= binomial(width, occupations[s]);
  }
  if (total > maxSize)
    throw InputError("the determinant basis would hold " + std::to_string(static_cast<long>(total)) +
                     " determinants, more than the limit of " + std::to_string(maxSize));

  std::vector<std::uint64_t> masks{0};
  for (std::size_t s = 0; s < set.subshells.size(); ++s) {
    const auto part = subshellMasks(set.subshells[s].count(), occupations[s], set.subshells[s].first);
    std::vector<std::uint64_t> next;
    next.reserve(masks.size() * part.size());
    for (std::uint64_t m : masks)
      for (std::uint64_t p : part) next.push_back(m | p);
    masks.swap(next);
  }

  std::vector<std::pair<int, std::uint64_t>> keyed;
  keyed.reserve(masks.size());
  for (std::uint64_t m : masks) keyed.emplace_back(twiceJz(m, set), m);
  std::sort(keyed.begin(), keyed.end());

  DeterminantBasis basis;
  basis.masks.reserve(keyed.size());
  basis.index.reserve(keyed.size());
  for (std::size_t i = 0; i < keyed.size(); ++i) {
    if (i == 0 || keyed[i].first != keyed[i - 1].first) {
      basis.subspaceStart.push_back(static_cast<int>(i));
      basis.subspaceTwiceJz.push_back(keyed[i].first);
    }
    basis.masks.push_back(keyed[i].second);
    basis.index.emplace(keyed[i].second, static_cast<int>(i));
  }
  basis.subspaceStart.push_back(static_cast<int>(keyed.size()));
  return basis;
}
