/*
 * Generates the matrices entry by entry and streams them to disk without holding them in memory.
 * writeSyntheticProblem sets up the patterns and hands a generator to writeMatrix, which runs it
 * twice, first to count and then to write. A generator must therefore yield the same entries on
 * both runs, which hashing positions with fixed seeds ensures. The Hamiltonians yield only their
 * lower triangle and are declared symmetric; the dipoles cover both sides of the diagonal and are
 * declared general.
 */
#include "bench/synthetic_problem.h"

#include <sys/stat.h>

#include <fstream>
#include <stdexcept>

#include "bench/matrix_market_writer.h"

namespace {

// Calls f(i, j, value) for the lower-triangle entries of the ground Hamiltonian,
// row by row.
template <class F>
void groundEntries(const SyntheticPattern& a, const SyntheticPattern& c, F&& f) {
  // Row i = 7 is copy 1 of row p = 2, and its entry at q = 1 lands in column 3 * 1 + 1 = 4.
  // Columns keep the row's copy number, so the copies never couple to each other, nor to the block
  // that starts at row 3m.
  const long m = a.n;
  for (long i = 0; i < 3 * m; ++i) {
    const long p = i / 3, copy = i % 3;
    lowerRow(a, p, [&](long q, double v) { f(i, 3 * q + copy, v); });
  }
  for (long r = 0; r < c.n; ++r)
    lowerRow(c, r, [&](long q, double v) { f(3 * m + r, 3 * m + q, v); });
}

template <class F>
void patternEntries(const SyntheticPattern& s, F&& f) {
  for (long p = 0; p < s.n; ++p) lowerRow(s, p, [&](long q, double v) { f(p, q, v); });
}

// A dipole matrix: four couplings per row, in four adjacent windows of 64
// columns around the diagonal.
template <class F>
void dipoleEntries(long n, uint64_t seed, F&& f) {
  constexpr long w = 64;
  for (long i = 0; i < n; ++i)
    for (long t = 0; t < 4; ++t) {
      // Window t starts at i - 128 + 64t, so the four cover i - 128 to i + 127 without overlap and
      // a row never repeats a column. Columns outside the matrix are dropped: row 0 loses its
      // first two couplings.
      const long j = i - 2 * w + t * w + long(hashUniform(seed, uint64_t(i), uint64_t(t)) * w);
      if (j < 0 || j >= n) continue;
      const double u = hashUniform(seed ^ 0xd1b0, uint64_t(i), uint64_t(j));
      f(i, j, double(long((2.0 * u - 1.0) * 1e6)) * 1e-6);
    }
}

// Counts the entries of a generator, then writes them; fills `m`.
template <class Gen>
void writeMatrix(MatrixFile& m, const char* symmetry, long n, Gen&& gen) {
  m.rows = m.cols = n;
  m.entries = 0;
  long diagonal = 0;
  // The counting pass comes first because the size line, with the number of entries, precedes the
  // entries in the file.
  gen([&](long i, long j, double) {
    ++m.entries;
    diagonal += i == j;
  });
  const bool symmetric = std::string(symmetry) == "symmetric";
  // Each off-diagonal entry of a symmetric file stands for two coefficients and a diagonal one for
  // itself: 10 entries with 4 on the diagonal give 16.
  m.nnz = symmetric ? 2 * m.entries - diagonal : m.entries;
  MatrixMarketWriter w(m.path, symmetry, n, n, m.entries);
  gen([&](long i, long j, double v) { w.add(i, j, v); });
  // Closing before stat matters, as the buffered tail would otherwise be missing from the size.
  w.close();
  struct stat st {};
  stat(m.path.c_str(), &st);
  m.fileBytes = double(st.st_size);
}

void writeTable(const std::string& path, double width) {
  std::ofstream t(path);
  t << "# energy   half-width (Hartree)\n-1000 " << width << "\n1000 " << width << "\n";
  if (!t) throw std::runtime_error("cannot write " + path);
}

}  // namespace

SyntheticProblem writeSyntheticProblem(long dim, const std::string& dir) {
  if (dim < 30) throw std::runtime_error("the synthetic problem needs a dimension of 30 or more");
  SyntheticProblem pb;
  pb.dim = dim;
  pb.groundLevel = 0.0;
  pb.excitedLevel = 10.0;

  // Integer division rounds down at each step: dim = 35 gives 31, then m = 10, so the copies fill
  // 30 rows and C takes the other 5.
  const long m = dim * 9 / 10 / 3;
  const SyntheticPattern a = makePattern(m, 11, pb.groundLevel, 0.05, 1.0);
  // The shift of 0.2 puts C's lowest diagonal above that of A, leaving the three copies of A's row
  // 0 as the lowest determinants.
  const SyntheticPattern c = makePattern(dim - 3 * m, 23, pb.groundLevel + 0.2, 0.05, 1.0);
  const SyntheticPattern e = makePattern(dim, 37, pb.excitedLevel, 0.02, 1.5);

  pb.ground.path = dir + "/Hground.mtx";
  writeMatrix(pb.ground, "symmetric", dim, [&](auto&& f) { groundEntries(a, c, f); });
  pb.excited.path = dir + "/Hexcited.mtx";
  writeMatrix(pb.excited, "symmetric", dim, [&](auto&& f) { patternEntries(e, f); });
  const char* names[3] = {"/Dplus.mtx", "/Dz.mtx", "/Dminus.mtx"};
  for (int k = 0; k < 3; ++k) {
    pb.dipole[k].path = dir + names[k];
    // Seeds 101, 102 and 103 give the three dipoles different entries.
    writeMatrix(pb.dipole[k], "general", dim, [&](auto&& f) { dipoleEntries(dim, 101 + k, f); });
  }
  pb.broadening = dir + "/broadening.txt";
  writeTable(pb.broadening, 0.01);
  return pb;
}
