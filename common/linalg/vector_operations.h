// vector_operations: the three vector operations on raw double arrays the
// programs use.
//
// Computes: normalizza v[i] = v[i] / c; somma a[i] = a[i] + c * b[i];
//   scalare the dot product sum of a[i] * b[i]; for i < n.
// Requires: arrays of at least n entries; b does not overlap a in somma.
// Returns: scalare the sum (0 for n <= 0); the others change their first array.
// Throws: nothing.
// Cost: O(n), serial.
#pragma once

// v[i] = v[i] / c for i < n.
void normalizza(double* v, double c, int n);

// a[i] = a[i] + c * b[i] for i < n; b unchanged.
void somma(double* a, const double* b, double c, int n);

// Returns sum over i < n of a[i] * b[i].
double scalare(const double* a, const double* b, int n);
