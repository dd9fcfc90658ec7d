// adviseHugePages: asks the kernel to back a large buffer with 2 MB pages
// (transparent huge pages) before the buffer is first written.
//
// Computes: an madvise(MADV_HUGEPAGE) over the whole pages inside [p, p + bytes).
//   A first write to a 4 KB page costs a page fault, some microseconds on a
//   virtual machine; with 2 MB pages a fresh large array costs a few hundred
//   times fewer of them.
// Requires: p the start of a buffer of `bytes` bytes (any alignment).
// Returns: nothing. Where the kernel has no such pages, or for buffers under
//   2 MB, it does nothing; the buffer works the same either way.
// Throws: nothing.
// Cost: one system call.
#pragma once

#include <cstddef>

void adviseHugePages(void* p, std::size_t bytes);
