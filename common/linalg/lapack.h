// lapack: the LAPACK routines the suite calls, declared once for the whole tree.
//
// Computes: what each routine's LAPACK documentation says; the lines below name
//   the use the suite makes of it.
// Requires: column-major arrays, 1-based LAPACK conventions, every argument passed
//   by address (the Fortran calling convention); the library is linked through
//   the linalg target (LAPACK::LAPACK).
// Returns: results in the arrays passed; `info` 0 on success, < 0 for a bad
//   argument, > 0 for a numerical failure the routine describes.
// Throws: nothing (C linkage); callers check `info`.
// Cost: that of the routine; no allocation here.
#pragma once

extern "C" {

// LU factorisation with partial pivoting of an m x n matrix (uDet). O(n^3).
void dgetrf_(const int* m, const int* n, double* a, const int* lda, int* ipiv, int* info);

// Householder reduction of a symmetric matrix to tridiagonal form (dense ground
// solve). O(n^3); `lwork` -1 asks for the optimal work size in work[0].
void dsytrd_(const char* uplo, const int* n, double* a, const int* lda, double* d, double* e, double* tau,
             double* work, const int* lwork, int* info);

// All eigenvalues of a symmetric tridiagonal matrix by the root-free QR method,
// ascending in d; e is destroyed. O(n^2).
void dsterf_(const int* n, double* d, double* e, int* info);

// Selected eigenpairs of a symmetric tridiagonal matrix (relatively robust
// representations). O(n m) for m pairs; work sizes queried with -1.
void dstevr_(const char* jobz, const char* range, const int* n, double* d, double* e, const double* vl,
             const double* vu, const int* il, const int* iu, const double* abstol, int* m, double* w, double* z,
             const int* ldz, int* isuppz, double* work, const int* lwork, int* iwork, const int* liwork, int* info);

// Applies the orthogonal matrix of a dsytrd reduction to a block of vectors.
// O(n^2 m) for m vectors; work size queried with -1.
void dormtr_(const char* side, const char* uplo, const char* trans, const int* m, const int* n, const double* a,
             const int* lda, const double* tau, double* c, const int* ldc, double* work, const int* lwork, int* info);
}
