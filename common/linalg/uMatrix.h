// uMatrix<T>: a dense M x N matrix, column-major, 0-based, every element access
// bounds-checked.
//
// Computes: storage only. Element (i, j) is entry i + j*M of address(); column j
//   is the contiguous run of M elements starting at address() + j*rows().
// Requires: T default-constructible and assignable from T(0); shapes whose
//   element count fits in an unsigned int.
// Returns: references to elements; resize gives fresh, zeroed storage.
// Throws: std::bad_alloc. An index outside the shape prints
//   "Bounds error in uMatrix::operator(): element (i,j) in a MxN matrix\n"
//   on the error stream and aborts the process.
// Cost: construction and resize O(M N); element access O(1) plus the check.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "linalg/uVector.h"

template <class T>
class uMatrix {
public:
  uVector<T> VectStorage;
  int M;
  int N;
  int shallowCopyFlag;
  int temporaryFlag;

  // Empty 0x0 matrix (its store holds an allocated array of zero elements).
  uMatrix() : VectStorage(0), M(0), N(0), shallowCopyFlag(0), temporaryFlag(0) {}

  // m x n matrix with every element set to zero.  Cost O(m n).
  uMatrix(int m, int n)
      : VectStorage(static_cast<unsigned int>(m) * static_cast<unsigned int>(n)),
        M(m), N(n), shallowCopyFlag(0), temporaryFlag(0) {
    T* s = VectStorage.Storage->s;
    for (unsigned int k = 0; k < VectStorage.Storage->M; ++k) s[k] = T(0);
  }

  uMatrix(const uMatrix&) = delete;
  uMatrix& operator=(const uMatrix&) = delete;

  T& operator()(int i, int j) {
    check(i, j);
    return VectStorage.Storage->s[static_cast<std::size_t>(i) + static_cast<std::size_t>(j) * static_cast<std::size_t>(M)];
  }
  const T& operator()(int i, int j) const {
    check(i, j);
    return VectStorage.Storage->s[static_cast<std::size_t>(i) + static_cast<std::size_t>(j) * static_cast<std::size_t>(M)];
  }

  int rows() const { return M; }
  int columns() const { return N; }
  T* address() const { return VectStorage.Storage->s; }

  // Gives the matrix the shape rows x cols with fresh storage; the previous
  // elements are not kept and the new ones are set to zero.  Cost O(rows cols).
  void resize(int rows, int cols) {
    const unsigned int n = static_cast<unsigned int>(rows) * static_cast<unsigned int>(cols);
    VectStorage.reallocate(n);
    M = rows;
    N = cols;
    T* s = VectStorage.Storage->s;
    for (unsigned int k = 0; k < n; ++k) s[k] = T(0);
  }

private:
  void check(int i, int j) const {
    if (i < 0 || i >= M || j < 0 || j >= N) {
      std::cerr << "Bounds error in uMatrix::operator(): element (" << i << "," << j << ") in a "
                << M << "x" << N << " matrix\n";
      std::cerr.flush();
      std::abort();
    }
  }
};
