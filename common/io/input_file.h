// Input files checked by type before they are opened for reading.
//
// Computes: what kind of file a path names (links followed), so that a reader
//   can refuse a folder, a pipe (FIFO), a device or a socket before it opens it:
//   opening a pipe with no writer blocks for ever, and a device or a pipe has no
//   end to read to.
// Requires: nothing.
// Returns: an empty string for a regular file or a path that does not exist (the
//   reader's own open then reports it), otherwise the reason, "it is a folder",
//   "it is a pipe", "it is a device", "it is a socket".
// Throws: nothing but std::bad_alloc.
// Cost: one stat().
#pragma once

#include <fstream>
#include <string>

std::string notRegularFileReason(const std::string& path);

// Opens the text file `path` for reading after the check by type. Throws
// InputError "<path>: cannot open for reading" (with ": <reason>" for a file
// that is not regular). Cost: one stat() and the open.
std::ifstream openInputFile(const std::string& path);
