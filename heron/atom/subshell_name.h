// Spectroscopic names of subshells: "3d" for n = 3, l = 2.
#pragma once

#include <string>

// The letter of orbital momentum l (s p d f g h i ...). l must be 0..6.
char orbitalLetter(int l);

// "3d" etc.
std::string subshellName(int n, int l);

// Parses "3d" into (n, l) at the start of `text`; returns the number of characters
// used, or 0 if `text` does not start with a subshell name (n >= 1, 0 <= l < n).
int parseSubshellName(const std::string& text, int& n, int& l);
