// writeSyntheticProblem: the benchmark's input files, written into one directory.
//
// Computes: a ground Hamiltonian whose lowest level is 3-fold degenerate, an
//   excited Hamiltonian, three dipole matrices between them and a constant
//   broadening table. The ground Hamiltonian is A (x) 1_3 (+) C: three
//   interleaved copies of a synthetic matrix A (rows 3p, 3p+1, 3p+2 are copy 0, 1,
//   2 of row p) followed by a block C whose levels lie higher. The three copies
//   are a symmetry that keeps every level of A 3-fold degenerate, the lowest one
//   included; C breaks the pattern for the rest of the spectrum.
// Requires: dim >= 30; `dir` an existing, writable directory.
// Returns: the files' paths, shapes, entry counts and sizes, and the levels of
//   the lowest determinants.
// Throws: std::runtime_error when a file cannot be written or dim is too small.
// Cost: O(dim) time and O(1) memory beyond the write buffers.
#pragma once

#include <string>

#include "bench/synthetic_pattern.h"

struct MatrixFile {
  std::string path;
  long rows = 0, cols = 0;
  long entries = 0;     // entry lines in the file
  long nnz = 0;         // stored coefficients once read (symmetric files expanded)
  double fileBytes = 0;
  // Size of the matrix in compressed rows: 8-byte values, 4-byte column indices,
  // 8-byte row pointers.
  double csrBytes() const { return 12.0 * double(nnz) + 8.0 * double(rows + 1); }
};

struct SyntheticProblem {
  long dim = 0;
  MatrixFile ground, excited, dipole[3];  // dipole: D+, Dz, D-
  std::string broadening;                 // constant width, for osprey and pelican
  double groundLevel = 0.0;               // diagonal of the lowest determinant
  double excitedLevel = 0.0;
};

// Writes the files for dimension `dim` (at least 30) into directory `dir`.
// Throws std::runtime_error when a file cannot be written. Cost O(dim) time and
// O(1) memory beyond the write buffers.
SyntheticProblem writeSyntheticProblem(long dim, const std::string& dir);
