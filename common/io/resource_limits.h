// Limits on what a run may ask of the machine, checked from the inputs before any
// large allocation, so that an absurd size is refused with a message instead of
// exhausting memory or filling a folder.
//
// Computes: the memory a process may use (the smaller of the physical memory and
//   the address-space and data limits set on the process), and the room left in
//   a folder's file system (free bytes and free file entries for this user).
// Requires: nothing.
// Returns: requireMemory and requireFolderRoom return when the estimate fits.
// Throws: InputError, "<what> would need about <estimate> of memory, more than
//   the <limit> this process may use" and "<what> would need about <estimate>
//   (<files> files) in folder \"<folder>\", more than the <room> (<free> files)
//   free there".
// Cost: one sysconf, getrlimit or statvfs call each.
#pragma once

#include <string>

// The bytes of memory this process may use.
double usableMemoryBytes();

// Refuses an estimate of `bytes` of memory beyond usableMemoryBytes().
void requireMemory(double bytes, const std::string& what);

// Refuses `files` new files of `bytes` in all in `folder` beyond its free room.
// A file system that reports no limits (a count of 0 entries) is not checked
// for entries.
void requireFolderRoom(const std::string& folder, double files, double bytes, const std::string& what);

// "12.3 GB" style text of a byte count, three significant digits.
std::string byteCountText(double bytes);
