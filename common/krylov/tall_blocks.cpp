/*
 * Multiplies tall matrices by working on four columns of A at a time, so that one pass down the
 * rows serves four results. The serial kernels addProducts and addCombination add into what their
 * target already holds. transposedProducts and combine cut the rows into slices of kSliceRows, run
 * these kernels on the slices in parallel and supply the zeroed targets. applyToColumns instead
 * hands columns to the sparse operator in blocks.
 */
#include "krylov/tall_blocks.h"

#include <algorithm>

#include "linalg/huge_pages.h"

namespace {

// s[g] += sum over r < n of a[g][r] b[r], g < 4, in four independent running
// sums that the compiler keeps in vector registers.
void fourDots(const double* const* a, const double* b, long n, double* s) {
  const double *a0 = a[0], *a1 = a[1], *a2 = a[2], *a3 = a[3];
  double t0 = 0.0, t1 = 0.0, t2 = 0.0, t3 = 0.0;
#pragma omp simd reduction(+ : t0, t1, t2, t3)
  for (long r = 0; r < n; ++r) {
    t0 += a0[r] * b[r];
    t1 += a1[r] * b[r];
    t2 += a2[r] * b[r];
    t3 += a3[r] * b[r];
  }
  s[0] += t0;
  s[1] += t1;
  s[2] += t2;
  s[3] += t3;
}

// t[r] += sum over g < 4 of c[g] a[g][r].
void addFourCombined(const double* const* a, const double* c, long n, double* t) {
  const double *a0 = a[0], *a1 = a[1], *a2 = a[2], *a3 = a[3];
  const double c0 = c[0], c1 = c[1], c2 = c[2], c3 = c[3];
#pragma omp simd
  // The simd loop may read several rows ahead of its writes, so t must not overlap the four
  // columns.
  for (long r = 0; r < n; ++r) t[r] += c0 * a0[r] + c1 * a1[r] + c2 * a2[r] + c3 * a3[r];
}

// Columns i .. i + 3 of A (the last ones repeated past A's end, with a zero
// coefficient or a result thrown away) and how many of them are real.
int columnGroup(const Eigen::Ref<const Eigen::MatrixXd>& A, Eigen::Index i, const double* (&p)[4]) {
  const int present = static_cast<int>(std::min<Eigen::Index>(4, A.cols() - i));
  // Needs i < A.cols(). With 6 columns and i = 4, present is 2 and p holds columns 4, 5, 5, 5, all
  // readable.
  for (int g = 0; g < 4; ++g) p[g] = A.col(i + std::min(g, present - 1)).data();
  return present;
}

}  // namespace

void addProducts(const Eigen::Ref<const Eigen::MatrixXd>& A, const Eigen::Ref<const Eigen::MatrixXd>& B,
                 Eigen::Ref<Eigen::MatrixXd> C) {
  const long n = A.rows();
  for (Eigen::Index i = 0; i < A.cols(); i += 4) {
    const double* p[4];
    const int present = columnGroup(A, i, p);
    for (Eigen::Index j = 0; j < B.cols(); ++j) {
      double s[4] = {};
      fourDots(p, B.col(j).data(), n, s);
      // Stops at present because the repeated columns' sums have no row in C.
      for (int g = 0; g < present; ++g) C(i + g, j) += s[g];
    }
  }
}

void addCombination(const Eigen::Ref<const Eigen::MatrixXd>& A, const Eigen::Ref<const Eigen::MatrixXd>& S,
                    Eigen::Ref<Eigen::MatrixXd> T) {
  const long n = A.rows();
  for (Eigen::Index i = 0; i < A.cols(); i += 4) {
    const double* p[4];
    const int present = columnGroup(A, i, p);
    for (Eigen::Index j = 0; j < S.cols(); ++j) {
      double c[4] = {};
      for (int g = 0; g < present; ++g) c[g] = S(i + g, j);
      addFourCombined(p, c, n, T.col(j).data());
    }
  }
}

Eigen::MatrixXd transposedProducts(const Eigen::Ref<const Eigen::MatrixXd>& A,
                                   const Eigen::Ref<const Eigen::MatrixXd>& B) {
  const long n = A.rows();
  Eigen::MatrixXd C = Eigen::MatrixXd::Zero(A.cols(), B.cols());
#pragma omp parallel
  {
    // Each thread sums its slices into a private matrix, since every slice contributes to all
    // entries of the result.
    Eigen::MatrixXd part = Eigen::MatrixXd::Zero(A.cols(), B.cols());
#pragma omp for schedule(static)
    for (long r = 0; r < n; r += kSliceRows) {
      const long rows = std::min(kSliceRows, n - r);
      addProducts(A.middleRows(r, rows), B.middleRows(r, rows), part);
    }
#pragma omp critical
    // Threads arrive here in no fixed order, so the last bits of C can vary between runs.
    C += part;
  }
  return C;
}

Eigen::MatrixXd combine(const Eigen::Ref<const Eigen::MatrixXd>& A, const Eigen::Ref<const Eigen::MatrixXd>& S) {
  const long n = A.rows();
  Eigen::MatrixXd T = tallMatrix(n, S.cols());
#pragma omp parallel for schedule(static)
  for (long r = 0; r < n; r += kSliceRows) {
    const long rows = std::min(kSliceRows, n - r);
    auto slice = T.middleRows(r, rows);
    // tallMatrix leaves its entries unset and addCombination only adds, so the slice is cleared
    // first. Slices cover disjoint rows and need no lock.
    slice.setZero();
    addCombination(A.middleRows(r, rows), S, slice);
  }
  return T;
}

Eigen::MatrixXd tallMatrix(Eigen::Index rows, Eigen::Index cols) {
  Eigen::MatrixXd M(rows, cols);
  // The advice comes before anything writes to the entries, while fresh pages can still be mapped
  // as huge ones.
  adviseHugePages(M.data(), sizeof(double) * static_cast<std::size_t>(M.size()));
  return M;
}

void applyToColumns(MatriceSparsa& H, const Eigen::MatrixXd& X, Eigen::MatrixXd& HX, int first, int count) {
  const double ones[8] = {1, 1, 1, 1, 1, 1, 1, 1};
  // With first = 3 and count = 19 the blocks are columns 3-10, 11-18 and 19-21. HX must already
  // have those columns, as only their addresses are passed on.
  for (int c0 = 0; c0 < count; c0 += 8) {
    const int k = std::min(8, count - c0);
    const double* in[8];
    double* out[8];
    for (int c = 0; c < k; ++c) {
      in[c] = X.col(first + c0 + c).data();
      out[c] = HX.col(first + c0 + c).data();
    }
    H.multiplyBlock(out, in, ones, k, nullptr);
  }
}
