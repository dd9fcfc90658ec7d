// Shape checks of matrix files, made before any of them is loaded: each reads only
// the header and the size line of its files (io/matrix_market.h).
//
// Every refusal has one form, naming the file, its shape and the shape it must have:
//   <kind> file "<path>" is R x C, but must be <shape>
// where kind says what the file is for ("ingredient", "absorption dipole").
//
// A pipe, a device or a folder is refused by its type before it is opened:
//   <kind> file "<path>" cannot be read: it is a pipe
// Requires: nothing; a missing file or a malformed header is refused as the
// Matrix Market reader refuses it. Throws: InputError. Cost: one header read per
// file, O(1) memory.
#pragma once

#include <string>
#include <vector>

// Returns when the file at `path` is rows x cols; refuses it with
// "... but must be <rows> x <cols> (<layout>)", where `layout` says why, as in
// "excited rows, ground columns".
void requireShape(const std::string& path, long rows, long cols, const std::string& kind,
                  const std::string& layout);

// Returns the size of the first file of `paths` (0 when there is none) when every
// file is square and of that size, as the files of one Hamiltonian must be;
// refuses the first that is not with "... but must be square" or
// "... but must be <n> x <n> like \"<first path>\"".
long requireSquareOfOneSize(const std::vector<std::string>& paths, const std::string& kind);

// Refuses the empty problem, after requireSquareOfOneSize gave `size` for the
// ingredient files `paths` of one Hamiltonian, which must describe at least one
// state: no files at all with "no <kind> files: the Hamiltonian would be empty
// (0 x 0)", files of size 0 with
// "<kind> file \"<path>\" is 0 x 0, but must be at least 1 x 1 (one state)".
void requireStates(const std::vector<std::string>& paths, long size, const std::string& kind);
