// huge_pages: asks the kernel to back a large buffer with 2 MB pages
// (transparent huge pages) before the buffer is first written. A first write to
// a 4 KB page costs a page fault, some microseconds on a virtual machine: a new
// vector of 2*10^6 doubles then costs as much as a sparse product with it, and
// with 2 MB pages about a five-hundredth of that. Cost: one system call. Where
// the kernel has no such pages, or for buffers under 2 MB, it does nothing; the
// buffer works the same either way.
#pragma once

#include <cstddef>

void adviseHugePages(void* p, std::size_t bytes);
