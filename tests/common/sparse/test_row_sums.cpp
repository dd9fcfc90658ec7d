// The row kernels of the sparse products: every vector form (two entries per
// register for one vector; interleaved groups of 2, 4 and 8 vectors) gives the
// same bits as the scalar loop, for rows of every length. Built twice: for this
// processor, and for one with fused multiply-add but without 512-bit registers.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "sparse/row_sums.h"

namespace {

constexpr long kCols = 64;

struct Rows {
  std::vector<int> col;
  std::vector<double> val;
  std::vector<long> ptr{0};
};

// Rows of lengths 0 .. 13 (every remainder of the groups of four), random columns.
Rows randomRows(std::mt19937& g) {
  std::uniform_int_distribution<int> c(0, kCols - 1);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  Rows r;
  for (int length = 0; length <= 13; ++length) {
    for (int k = 0; k < length; ++k) {
      r.col.push_back(c(g));
      r.val.push_back(u(g));
    }
    r.ptr.push_back(long(r.col.size()));
  }
  return r;
}

template <int NV, int S>
void compareKernels(const Rows& r, const std::vector<double>& x) {
  for (std::size_t i = 0; i + 1 < r.ptr.size(); ++i) {
    double vectorForm[NV], scalarForm[NV];
    rowSumsInterleaved<NV, S>(r.col.data(), r.val.data(), r.ptr[i], r.ptr[i + 1], x.data(), vectorForm);
    row_sums::scalarInterleaved<NV, S>(r.col.data(), r.val.data(), r.ptr[i], r.ptr[i + 1], x.data(), scalarForm);
    EXPECT_EQ(0, std::memcmp(vectorForm, scalarForm, sizeof vectorForm)) << "NV " << NV << " S " << S << " row " << i;
    // Each lane is the single-vector kernel on that vector.
    std::vector<double> alone(kCols);
    for (int c = 0; c < NV; ++c) {
      for (long j = 0; j < kCols; ++j) alone[j] = x[j * S + c];
      const double s = rowSum(r.col.data(), r.val.data(), r.ptr[i], r.ptr[i + 1], alone.data());
      EXPECT_EQ(0, std::memcmp(&s, &vectorForm[c], sizeof s)) << "NV " << NV << " S " << S << " row " << i;
    }
  }
}

}  // namespace

TEST(RowSums, VectorKernelsGiveTheBitsOfTheScalarLoop) {
#if defined(XMULTIPLET_WITHOUT_AVX512)
  if (!__builtin_cpu_supports("avx2") || !__builtin_cpu_supports("fma")) GTEST_SKIP() << "no AVX2 and FMA here";
#endif
  std::mt19937 g(17);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  const Rows r = randomRows(g);
  std::vector<double> x(kCols * 8);
  for (double& v : x) v = u(g);
  compareKernels<2, 2>(r, x);
  compareKernels<3, 4>(r, x);
  compareKernels<4, 4>(r, x);
  compareKernels<5, 8>(r, x);
  compareKernels<8, 8>(r, x);
}
