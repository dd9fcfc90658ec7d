// TallBlocks: the dense work on tall blocks of columns (dim rows, a few
// columns) that a block eigensolver does between products with the matrix:
//   transposedProducts(A, B)            = A^T B           (a x b),
//   addProducts(A, B, C):       C += A^T B,
//   addCombination(A, S, T):   T += A S          (S a x c),
//   combine(A, S)                 = A S,
//   applyToColumns(H, X, HX, first, count): H applied to a range of columns,
// transposedProducts and combine on all threads by slices of kSliceRows rows,
// the other two on one slice, for callers that walk the slices themselves. Cost O(rows a b) and
// O(rows a c) multiply-adds; the blocks are read once, so at large dim the cost
// is that of reading them from memory.
//
// Each product of two columns over a slice is summed in vector registers, four
// columns of A against one of B at a time, which keeps four independent chains
// of multiply-adds in flight (one running sum per pair would wait on the adder's
// latency at every step).
#pragma once

#include <Eigen/Dense>

#include "sparse/Sparsa3A.h"

constexpr long kSliceRows = 1024;  // rows per slice: a few columns of it stay in cache

void addProducts(const Eigen::Ref<const Eigen::MatrixXd>& A, const Eigen::Ref<const Eigen::MatrixXd>& B,
                      Eigen::Ref<Eigen::MatrixXd> C);

void addCombination(const Eigen::Ref<const Eigen::MatrixXd>& A, const Eigen::Ref<const Eigen::MatrixXd>& S,
                          Eigen::Ref<Eigen::MatrixXd> T);

// Requires A.rows() == B.rows().
Eigen::MatrixXd transposedProducts(const Eigen::Ref<const Eigen::MatrixXd>& A,
                                  const Eigen::Ref<const Eigen::MatrixXd>& B);

// Requires A.cols() == S.rows().
Eigen::MatrixXd combine(const Eigen::Ref<const Eigen::MatrixXd>& A, const Eigen::Ref<const Eigen::MatrixXd>& S);

// A rows x cols matrix, uninitialised, its storage advised to huge pages
// (huge_pages.h) so that its first writes cost few page faults.
Eigen::MatrixXd tallMatrix(Eigen::Index rows, Eigen::Index cols);

// HX(:, first : first + count) = H X(:, first : first + count) by block
// products of up to eight columns (one pass over H's coefficients per eight
// columns). Requires X and HX with H.cols() and H.rows() rows and at least
// first + count columns.
void applyToColumns(Sparsa3A& H, const Eigen::MatrixXd& X, Eigen::MatrixXd& HX, int first, int count);
