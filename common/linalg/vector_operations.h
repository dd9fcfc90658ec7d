// Vector operations on raw double arrays of length n. Each costs O(n).
#pragma once

// v[i] = v[i] / c for i < n.
void normalizza(double* v, double c, int n);

// a[i] = a[i] + c * b[i] for i < n; b unchanged.
void somma(double* a, const double* b, double c, int n);

// Returns sum over i < n of a[i] * b[i].
double scalare(const double* a, const double* b, int n);
