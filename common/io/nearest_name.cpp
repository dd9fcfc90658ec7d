/*
 * Fills an edit-distance table for each candidate name and keeps the closest one within a limit
 * set by the word lengths.
 */
#include "io/nearest_name.h"

#include <algorithm>
#include <cctype>

namespace {

// Optimal-string-alignment distance between a and b, case ignored.
std::size_t editDistance(const std::string& a, const std::string& b) {
  // The casts matter: std::tolower is undefined for a negative char.
  const auto same = [](char x, char y) { return std::tolower((unsigned char)x) == std::tolower((unsigned char)y); };
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i)
    for (std::size_t j = 1; j <= b.size(); ++j) {
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (same(a[i - 1], b[j - 1]) ? 0 : 1)});
      // Swapped neighbours cost one edit, not two substitutions: "ab" to "ba" gives 1.
      if (i > 1 && j > 1 && same(a[i - 1], b[j - 2]) && same(a[i - 2], b[j - 1]))
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  return d[a.size()][b.size()];
}

}  // namespace

std::string nearestName(const std::string& word, const std::vector<std::string>& names) {
  std::string best;
  std::size_t bestDistance = 0;
  for (const std::string& name : names) {
    const std::size_t distance = editDistance(word, name);
    // Adding 2 rounds the third up: a longer length of 11 allows 13 / 3 = 4 edits.
    const std::size_t allowed = (std::max(word.size(), name.size()) + 2) / 3;
    // The strict < keeps the earlier name on a tie.
    if (distance <= allowed && (best.empty() || distance < bestDistance)) {
      best = name;
      bestDistance = distance;
    }
  }
  return best;
}
