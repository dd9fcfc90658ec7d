// Configuration strings such as "[Ar] 2p5 3d9": an optional noble-gas core
// ([He], [Ne], [Ar], [Kr], [Xe]) followed by subshells "nl<occupation>" separated
// by blanks. A subshell written after the core replaces the core's occupation;
// each subshell may be written only once after the core; occupations run from 0
// to 2(2l+1).
#pragma once

#include <string>
#include <vector>

#include "heron/atom/subshell.h"

// The subshells of the configuration, ascending by (n, l), subshells written with
// occupation 0 included. Throws InputError with a message saying what is wrong
// (the caller adds the file and key). Cost O(length).
std::vector<Subshell> parseConfiguration(const std::string& text);

// Total number of electrons. O(subshells).
int electronCount(const std::vector<Subshell>& configuration);

// Occupation of (n, l), 0 if absent. O(subshells).
int occupationOf(const std::vector<Subshell>& configuration, int n, int l);
