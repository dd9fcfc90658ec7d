// Freed memory kept for reuse: mid-sized blocks come from the heap and stay
// there when freed; large blocks are still mapped and returned whole. Read
// through the C library's own counters (mappings in hblkhd, heap in arena).
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdlib>
#include <cstring>

#include "driver/heap_reuse.h"

namespace {

void* volatile keep;  // the blocks are used, so the compiler keeps the calls

void* filled(std::size_t bytes) {
  void* p = std::malloc(bytes);
  std::memset(p, 1, bytes);
  keep = p;
  return p;
}

}  // namespace

TEST(HeapReuse, MidSizedBlocksStayInTheHeapLargeOnesAreMapped) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer has its own allocator";
#endif
  constexpr std::size_t kMid = 16u << 20, kLarge = 64u << 20;
  reuseFreedMemory();
  const struct mallinfo2 start = mallinfo2();
  void* mid = filled(kMid);
  EXPECT_EQ(mallinfo2().hblkhd, start.hblkhd) << "a 16 MiB block was mapped";
  const std::size_t heap = mallinfo2().arena;
  EXPECT_GE(heap, start.arena + kMid);
  std::free(mid);
  EXPECT_EQ(mallinfo2().arena, heap) << "the freed block went back to the system";
  void* again = filled(kMid);
  EXPECT_EQ(mallinfo2().arena, heap) << "the heap grew instead of reusing the freed block";
  std::free(again);

  void* large = filled(kLarge);
  EXPECT_GE(mallinfo2().hblkhd, start.hblkhd + kLarge) << "a 64 MiB block came from the heap";
  std::free(large);
  EXPECT_EQ(mallinfo2().hblkhd, start.hblkhd);
}
