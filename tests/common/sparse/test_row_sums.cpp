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

constexpr long kColonne = 64;

struct Righe {
  std::vector<int> col;
  std::vector<double> val;
  std::vector<long> ptr{0};
};

// Rows of lengths 0 .. 13 (every remainder of the groups of four), random columns.
Righe righe(std::mt19937& g) {
  std::uniform_int_distribution<int> c(0, kColonne - 1);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  Righe r;
  for (int lunghezza = 0; lunghezza <= 13; ++lunghezza) {
    for (int k = 0; k < lunghezza; ++k) {
      r.col.push_back(c(g));
      r.val.push_back(u(g));
    }
    r.ptr.push_back(long(r.col.size()));
  }
  return r;
}

template <int NV, int S>
void confronta(const Righe& r, const std::vector<double>& x) {
  for (std::size_t i = 0; i + 1 < r.ptr.size(); ++i) {
    double vettore[NV], scalare[NV];
    sommeRigaIntrecciata<NV, S>(r.col.data(), r.val.data(), r.ptr[i], r.ptr[i + 1], x.data(), vettore);
    somme_riga::scalareIntrecciata<NV, S>(r.col.data(), r.val.data(), r.ptr[i], r.ptr[i + 1], x.data(), scalare);
    EXPECT_EQ(0, std::memcmp(vettore, scalare, sizeof vettore)) << "NV " << NV << " S " << S << " row " << i;
    // Each lane is the single-vector kernel on that vector.
    std::vector<double> solo(kColonne);
    for (int c = 0; c < NV; ++c) {
      for (long j = 0; j < kColonne; ++j) solo[j] = x[j * S + c];
      const double s = sommeRiga(r.col.data(), r.val.data(), r.ptr[i], r.ptr[i + 1], solo.data());
      EXPECT_EQ(0, std::memcmp(&s, &vettore[c], sizeof s)) << "NV " << NV << " S " << S << " row " << i;
    }
  }
}

}  // namespace

TEST(SommeRiga, VectorKernelsGiveTheBitsOfTheScalarLoop) {
#if defined(XMULTIPLET_WITHOUT_AVX512)
  if (!__builtin_cpu_supports("avx2") || !__builtin_cpu_supports("fma")) GTEST_SKIP() << "no AVX2 and FMA here";
#endif
  std::mt19937 g(17);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  const Righe r = righe(g);
  std::vector<double> x(kColonne * 8);
  for (double& v : x) v = u(g);
  confronta<2, 2>(r, x);
  confronta<3, 4>(r, x);
  confronta<4, 4>(r, x);
  confronta<5, 8>(r, x);
  confronta<8, 8>(r, x);
}
