// captureConfiguration: one pass over the text of a configuration file that keeps
// its determinants in flat arrays instead of a JSON tree. The tree of the
// determinants of a large basis (a node per number, an array per spin-orbital)
// costs more than twice the parsing itself.
//
// Computes: `head`, the document without its "subspaces" (format, version,
//   electrons, grid, radial states and any other keys, as a JSON tree), and the
//   subspaces as flat arrays, when every determinant has the regular form
//   {"sign": s, "levels": [[n, l, ml, spin], ...]}: those two keys once each, in
//   either order, and whole numbers that the tree's reading would accept as such
//   (at most 10^9 when not negative).
// Requires: `in` open for reading at the start of the text.
// Returns: true when the document is valid JSON and its subspaces were captured;
//   false when the text is not valid JSON, has no "subspaces" key or has it
//   twice, or its subspaces take any other form. The caller then reads the whole
//   document as a tree, which names what is wrong. Like the tree parser, the
//   pass stops at a zero byte as at the end of the text.
// Throws: std::bad_alloc.
// Cost: O(size of the text); memory the head's tree and 8 bytes per number of
//   the subspaces, plus 16 bytes per determinant.
#pragma once

#include <cstddef>
#include <istream>
#include <vector>

#include <nlohmann/json.hpp>

struct CapturedConfiguration {
  nlohmann::json head;                 // the document without "subspaces"
  std::vector<std::size_t> subspaceEnd;  // determinants up to the end of each subspace
  std::vector<long long> sign;           // per determinant
  std::vector<std::size_t> levelEnd;     // spin-orbitals up to the end of each determinant
  std::vector<long long> levels;         // n, l, ml, spin of every spin-orbital in file order
};

bool captureConfiguration(std::istream& in, CapturedConfiguration& captured);
