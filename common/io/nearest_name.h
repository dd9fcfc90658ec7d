// The name a mistyped word most likely meant, for error messages.
#pragma once

#include <string>
#include <vector>

// The name of `names` at the least edit distance (insertions, deletions,
// substitutions and swaps of neighbouring letters, case ignored) from `word`, or
// "" when even that one needs more edits than a third of the longer of the two
// words, rounded up (so "temprature" finds "temperature" but "colour" finds
// nothing among "points" and "shift"). Ties go to the earlier name. Throws
// nothing but std::bad_alloc. Cost O(|word| * total length of the names).
std::string nearestName(const std::string& word, const std::vector<std::string>& names);
