// The memory of reading a Matrix Market file follows what the file holds: a small
// file costs small buffers whatever its size line says, a line longer than the
// reading block is still read, and a size whose rows alone exceed the memory the
// process may use is refused with the file named, before anything is allocated.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <new>
#include <string>

#include "io/input_error.h"
#include "io/matrix_market.h"
#include "io/resource_limits.h"
#include "sparse/Sparsa3A.h"
#include "support/temp_dir.h"

namespace {

// The largest single request to operator new while `watching` is set (threads
// of the reader included).
std::atomic<bool> watching{false};
std::atomic<std::size_t> largestRequest{0};

void note(std::size_t n) {
  if (!watching.load(std::memory_order_relaxed)) return;
  std::size_t seen = largestRequest.load();
  while (n > seen && !largestRequest.compare_exchange_weak(seen, n)) {
  }
}

void writeText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Runs `read` and returns the largest single allocation it made.
template <class F>
std::size_t largestAllocationOf(F read) {
  largestRequest = 0;
  watching = true;
  try {
    read();
  } catch (...) {
    watching = false;
    throw;
  }
  watching = false;
  return largestRequest;
}

}  // namespace

// This program's operator new records its requests and takes memory from malloc,
// as the library's does.
void* operator new(std::size_t n) {
  note(n);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

TEST(MatrixMarketMemory, SmallFilesCostSmallBuffersWhateverTheSizeLineSays) {
  const TempDir dir("mmmemory");
  struct Case {
    const char* name;
    std::string text;
    bool valid;
  };
  const Case cases[] = {
      {"small", "%%MatrixMarket matrix coordinate real general\n3 3 4\n1 1 1\n2 1 -2.5\n3 3 4\n1 3 0.5\n", true},
      {"symmetric", "%%MatrixMarket matrix coordinate real symmetric\n3 3 2\n1 1 1\n3 1 2\n", true},
      {"lying", "%%MatrixMarket matrix coordinate real general\n1000 1000 1000000000\n1 1 1\n2 2 1\n", false},
  };
  constexpr std::size_t kSmall = 64 << 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir / c.name;
    writeText(path, c.text);
    std::size_t largest = 0;
    if (c.valid) {
      largest = largestAllocationOf([&] { EXPECT_GT(readMatrixMarket(path, 1.0).row.size(), 0u); });
      EXPECT_LT(largest, kSmall);
      largest = largestAllocationOf([&] {
        Sparsa3A m;
        m.inizializza(path, 1.0);
        EXPECT_GT(m.nnz(), 0);
      });
    } else {
      largest = largestAllocationOf([&] { EXPECT_THROW(readMatrixMarket(path, 1.0), InputError); });
      EXPECT_LT(largest, kSmall);
      largest = largestAllocationOf([&] {
        Sparsa3A m;
        EXPECT_THROW(m.inizializza(path, 1.0), InputError);
      });
    }
    EXPECT_LT(largest, kSmall);
  }
}

// A file larger than the reading block whose entry lines are padded beyond half
// of it: the buffer widens, and every entry is read where it stands.
TEST(MatrixMarketMemory, LinesLongerThanTheReadingBlockAreRead) {
  const TempDir dir("mmmemory");
  const std::string path = dir / "padded";
  const std::string pad(3 << 20, ' ');
  writeText(path, "%%MatrixMarket matrix coordinate real general\n2 2 3\n1 1 1.5\n" + pad + "2 1 -2\n%" + pad +
                      "\n" + pad + "2 2 " + pad + "4\n");
  const MatrixTriplets t = readMatrixMarket(path, 2.0);
  ASSERT_EQ(t.val.size(), 3u);
  EXPECT_EQ(t.row, (std::vector<int>{0, 1, 1}));
  EXPECT_EQ(t.col, (std::vector<int>{0, 0, 1}));
  EXPECT_EQ(t.val, (std::vector<double>{3.0, -4.0, 8.0}));
}

TEST(MatrixMarketMemory, RowsBeyondTheMemoryAreRefusedNamingTheFile) {
  const TempDir dir("mmmemory");
  const std::string path = dir / "huge";
  writeText(path, "%%MatrixMarket matrix coordinate real symmetric\n2147483647 2147483647 0\n");
  const double need = 16.0 * 2147483648.0;
  if (usableMemoryBytes() >= need) GTEST_SKIP() << "this machine could hold the rows";
  for (int route = 0; route < 2; ++route) {
    Sparsa3A m;
    m.aggiungiElemento(1.0, 0, 0);
    try {
      const std::size_t largest = largestAllocationOf([&] { route == 0 ? m.inizializza(path, 1.0) : m.sommaFast(path, 1.0); });
      ADD_FAILURE() << "accepted, largest allocation " << largest;
    } catch (const InputError& e) {
      EXPECT_EQ(std::string(e.what()).rfind("matrix file \"" + path +
                                                "\" of size 2147483647 x 2147483647 would need about 34.4 GB of memory, more than the ",
                                            0),
                0u)
          << e.what();
    }
    EXPECT_LT(largestRequest.load(), std::size_t(1) << 20);
    EXPECT_EQ(m.nnz(), 0);
  }
}
