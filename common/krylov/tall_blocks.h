// tall_blocks: the dense work on tall blocks of columns (dim rows, a few
// columns) that a block eigensolver does between products with the operator.
//
// Computes:
//   transposedProducts(A, B)   = A^T B   (a x b), on all threads,
//   addProducts(A, B, C):        C += A^T B, on the calling thread,
//   addCombination(A, S, T):     T += A S   (S a x c), on the calling thread,
//   combine(A, S)              = A S, on all threads,
//   tallMatrix(rows, cols):      an uninitialised block advised to huge pages,
//   applyToColumns(H, X, HX, first, count): H applied to a range of columns.
//   The threaded ones walk the rows in slices of kSliceRows; the single-thread
//   ones serve callers that walk the slices themselves. Each product of two
//   columns over a slice is summed four columns of A against one of B at a time,
//   which keeps four independent chains of multiply-adds in flight.
// Requires: A.rows() == B.rows() (== T.rows()), A.cols() == S.rows(), C of
//   A.cols() x B.cols(), T of A.rows() x S.cols(); views with any outer stride.
//   applyToColumns needs of H only multiplyBlock, and X, HX with H.cols() and
//   H.rows() rows and at least first + count columns.
// Returns: new matrices by value, or the sums added into C and T.
// Throws: std::bad_alloc; what H's products throw.
// Cost: O(rows a b) and O(rows a c) multiply-adds; the blocks are read once, so
//   at large dim the cost is that of reading them from memory. applyToColumns:
//   one pass over H per eight columns.
#pragma once

#include <Eigen/Dense>

#include "sparse/MatriceSparsa.h"

constexpr long kSliceRows = 1024;  // rows per slice: a few columns of it stay in cache

void addProducts(const Eigen::Ref<const Eigen::MatrixXd>& A, const Eigen::Ref<const Eigen::MatrixXd>& B,
                 Eigen::Ref<Eigen::MatrixXd> C);

void addCombination(const Eigen::Ref<const Eigen::MatrixXd>& A, const Eigen::Ref<const Eigen::MatrixXd>& S,
                    Eigen::Ref<Eigen::MatrixXd> T);

Eigen::MatrixXd transposedProducts(const Eigen::Ref<const Eigen::MatrixXd>& A,
                                   const Eigen::Ref<const Eigen::MatrixXd>& B);

Eigen::MatrixXd combine(const Eigen::Ref<const Eigen::MatrixXd>& A, const Eigen::Ref<const Eigen::MatrixXd>& S);

Eigen::MatrixXd tallMatrix(Eigen::Index rows, Eigen::Index cols);

void applyToColumns(MatriceSparsa& H, const Eigen::MatrixXd& X, Eigen::MatrixXd& HX, int first, int count);
