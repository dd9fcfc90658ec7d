/*
 * Passes the kernel a paging hint for large buffers on Linux and compiles to a no-op elsewhere.
 */
#include "linalg/huge_pages.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

void adviseHugePages(void* p, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  constexpr std::size_t kHugePageBytes = std::size_t(2) << 20;
  if (bytes < kHugePageBytes) return;
  // madvise wants a page-aligned start: the advice covers the whole pages inside.
  const auto pageSize = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  // Rounds up to a page boundary: with 4096-byte pages, address 5000 gives 9095 / 4096 = 2, hence
  // 8192.
  const auto begin = (reinterpret_cast<std::uintptr_t>(p) + pageSize - 1) / pageSize * pageSize;
  const auto end = reinterpret_cast<std::uintptr_t>(p) + bytes;
  if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
  (void)p;
  (void)bytes;
#endif
}
