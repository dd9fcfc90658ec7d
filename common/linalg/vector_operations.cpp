// Vector operations on raw double arrays.
#include "linalg/vector_operations.h"

// Dividing each entry can round differently from multiplying by 1 / c.
void normalizza(double* v, double c, int n) {
  for (int i = 0; i < n; ++i) v[i] /= c;
}

void somma(double* a, const double* b, double c, int n) {
  for (int i = 0; i < n; ++i) a[i] += c * b[i];
}

// Serial sum, so no thread count affects its rounding.
double scalare(const double* a, const double* b, int n) {
  double s = 0.0;
  for (int i = 0; i < n; ++i) s += a[i] * b[i];
  return s;
}
