// Points of an even energy grid.
#include "energiagriglia.h"

double energiagriglia(int ne, int n, double a, double b) {
  if (n == 1) return a;
  return ((n - 1 - ne) * a + ne * b) / (n - 1);
}
