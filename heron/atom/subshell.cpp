/*
 * Validates a configuration in one pass, stopping at the first violation, and sums the occupations
 * on the way. The total stays a double, so fractional occupations survive.
 */
#include "heron/atom/subshell.h"

#include <string>

#include "heron/atom/subshell_name.h"
#include "io/input_error.h"

double checkConfiguration(int Z, const std::vector<Subshell>& configuration) {
  if (Z < 1 || Z > 118) throw InputError("nuclear charge " + std::to_string(Z) + " is outside 1..118");
  if (configuration.empty()) throw InputError("the configuration has no subshells");
  double electrons = 0.0;
  for (std::size_t i = 0; i < configuration.size(); ++i) {
    const Subshell& s = configuration[i];
    // Must come before the later checks, whose messages call subshellName, which throws
    // std::out_of_range for l outside 0..6.
    if (s.n < 1 || s.l < 0 || s.l >= s.n || s.l > 6)
      throw InputError("subshell n=" + std::to_string(s.n) + " l=" + std::to_string(s.l) +
                       " does not exist or has l above 6");
    // Written as a negated range so that a NaN occupation, which fails every comparison, is
    // rejected too.
    if (!(s.occupation >= 0.0 && s.occupation <= 2 * (2 * s.l + 1)))
      throw InputError("occupation " + std::to_string(s.occupation) + " of subshell " + subshellName(s.n, s.l) +
                       " is outside 0.." + std::to_string(2 * (2 * s.l + 1)));
    for (std::size_t j = 0; j < i; ++j)
      if (configuration[j].n == s.n && configuration[j].l == s.l)
        throw InputError("subshell " + subshellName(s.n, s.l) + " appears twice in the configuration");
    electrons += s.occupation;
  }
  if (electrons <= 0.0) throw InputError("the configuration has no electrons");
  // Equality passes: with Z = 28, 28 electrons are accepted and 28.5 are not.
  if (electrons > Z)
    throw InputError("the configuration has " + std::to_string(electrons) + " electrons, more than Z = " +
                     std::to_string(Z) + " (negative ions are not bound)");
  return electrons;
}
