/*
 * Turns a configuration string into a sorted subshell list and answers electron counts from such
 * lists. Words are taken left to right: a bracketed core supplies the starting list, and each
 * later subshell overwrites a core entry or is appended. For "[Ar] 2p5 3d9" the core's 18
 * electrons lose one in 2p and gain nine in 3d, giving 26.
 */
#include "heron/atom/electron_configuration.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "io/input_error.h"
#include "heron/atom/atomic_data.h"
#include "heron/atom/subshell_name.h"

namespace {

// Reads one "nl<occupation>" word into a subshell.
Subshell parseSubshellWord(const std::string& word) {
  int n = 0, l = 0;
  // The return value is the number of characters the name took: 2 for "3d8", which leaves "8" as
  // the occupation.
  const int used = parseSubshellName(word, n, l);
  if (used == 0) throw InputError("\"" + word + "\" is not a subshell such as 3d8");
  const std::string rest = word.substr(static_cast<std::size_t>(used));
  // Digits only, and two at most, so std::stoi can neither fail nor overflow; signs and fractions
  // are rejected here.
  if (rest.empty() || rest.size() > 2 || !std::all_of(rest.begin(), rest.end(), ::isdigit))
    throw InputError("\"" + word + "\" has no valid occupation");
  const int occupation = std::stoi(rest);
  if (occupation > 2 * (2 * l + 1))
    throw InputError("\"" + word + "\": occupation " + rest + " exceeds " + std::to_string(2 * (2 * l + 1)));
  return {n, l, static_cast<double>(occupation)};
}

}  // namespace

std::vector<Subshell> parseConfiguration(const std::string& text) {
  std::istringstream words(text);
  std::string word;
  std::vector<Subshell> shells;
  // Holds only the subshells spelled out in the text, so replacing a core entry is allowed while
  // writing the same subshell a second time is an error.
  std::vector<std::pair<int, int>> written;
  bool first = true;
  while (words >> word) {
    if (word.front() == '[') {
      // A core assigns the whole list and would discard subshells read earlier; this also rejects
      // a second core.
      if (!first) throw InputError("the core \"" + word + "\" must come first");
      shells = closedCore(word);
    } else {
      const Subshell s = parseSubshellWord(word);
      if (std::find(written.begin(), written.end(), std::make_pair(s.n, s.l)) != written.end())
        throw InputError("subshell " + subshellName(s.n, s.l) + " is written twice");
      written.emplace_back(s.n, s.l);
      auto it = std::find_if(shells.begin(), shells.end(), [&](const Subshell& c) { return c.n == s.n && c.l == s.l; });
      if (it != shells.end())
        it->occupation = s.occupation;
      else
        shells.push_back(s);
    }
    first = false;
  }
  if (shells.empty()) throw InputError("empty configuration");
  // Appended subshells follow the order of the text, so "[Ar] 4s2 3d8" needs this to put 3d before
  // 4s.
  std::sort(shells.begin(), shells.end(),
            [](const Subshell& a, const Subshell& b) { return a.n != b.n ? a.n < b.n : a.l < b.l; });
  return shells;
}

int electronCount(const std::vector<Subshell>& configuration) {
  double total = 0;
  for (const Subshell& s : configuration) total += s.occupation;
  // The sum is rounded, not each term, so fractional occupations can add up to a whole electron
  // first.
  return static_cast<int>(std::lround(total));
}

int occupationOf(const std::vector<Subshell>& configuration, int n, int l) {
  for (const Subshell& s : configuration)
    if (s.n == n && s.l == l) return static_cast<int>(std::lround(s.occupation));
  return 0;
}
