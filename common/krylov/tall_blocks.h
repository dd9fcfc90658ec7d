// ColonneAlte: the dense work on tall blocks of columns (dim rows, a few
// columns) that a block eigensolver does between products with the matrix:
//   prodottiTrasposti(A, B)            = A^T B           (a x b),
//   aggiungiProdotti(A, B, C):       C += A^T B,
//   aggiungiCombinazione(A, S, T):   T += A S          (S a x c),
//   combinazione(A, S)                 = A S,
//   applicaColonne(H, X, HX, primo, quante): H applied to a range of columns,
// prodottiTrasposti and combinazione on all threads by slices of kFetta rows,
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

constexpr long kFetta = 1024;  // rows per slice: a few columns of it stay in cache

void aggiungiProdotti(const Eigen::Ref<const Eigen::MatrixXd>& A, const Eigen::Ref<const Eigen::MatrixXd>& B,
                      Eigen::Ref<Eigen::MatrixXd> C);

void aggiungiCombinazione(const Eigen::Ref<const Eigen::MatrixXd>& A, const Eigen::Ref<const Eigen::MatrixXd>& S,
                          Eigen::Ref<Eigen::MatrixXd> T);

// Requires A.rows() == B.rows().
Eigen::MatrixXd prodottiTrasposti(const Eigen::Ref<const Eigen::MatrixXd>& A,
                                  const Eigen::Ref<const Eigen::MatrixXd>& B);

// Requires A.cols() == S.rows().
Eigen::MatrixXd combinazione(const Eigen::Ref<const Eigen::MatrixXd>& A, const Eigen::Ref<const Eigen::MatrixXd>& S);

// A rows x cols matrix, uninitialised, its storage advised to huge pages
// (PagineGrandi.h) so that its first writes cost few page faults.
Eigen::MatrixXd matriceAlta(Eigen::Index rows, Eigen::Index cols);

// HX(:, primo : primo + quante) = H X(:, primo : primo + quante) by block
// products of up to eight columns (one pass over H's coefficients per eight
// columns). Requires X and HX with H.cols() and H.rows() rows and at least
// primo + quante columns.
void applicaColonne(Sparsa3A& H, const Eigen::MatrixXd& X, Eigen::MatrixXd& HX, int primo, int quante);
