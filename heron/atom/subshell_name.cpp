/*
 * Converts between subshell names and quantum numbers; a letter's position in one string is its l
 * in both directions.
 */
#include "heron/atom/subshell_name.h"

#include <cctype>
#include <stdexcept>

namespace {
const std::string letters = "spdfghi";
}

char orbitalLetter(int l) {
  if (l < 0 || l >= static_cast<int>(letters.size())) throw std::out_of_range("orbital momentum out of range");
  return letters[l];
}

std::string subshellName(int n, int l) { return std::to_string(n) + orbitalLetter(l); }

int parseSubshellName(const std::string& text, int& n, int& l) {
  std::size_t i = 0;
  int value = 0;
  // At most two digits are read, so in "100s" the third digit is taken as the letter and the parse
  // returns 0.
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) && i < 2)
    value = 10 * value + (text[i++] - '0');
  if (i == 0 || i >= text.size()) return 0;
  const std::size_t pos = letters.find(static_cast<char>(std::tolower(static_cast<unsigned char>(text[i]))));
  if (pos == std::string::npos) return 0;
  // "2d" fails because l = 2 is not below n = 2; n and l are assigned only on success.
  if (value < 1 || static_cast<int>(pos) >= value) return 0;
  n = value;
  l = static_cast<int>(pos);
  return static_cast<int>(i + 1);
}
