// energiagriglia(ne, n, a, b): point ne of an even grid of n points from a to b,
// ((n-1-ne) a + ne b) / (n-1); a single-point grid (n == 1) is a.
#pragma once

double energiagriglia(int ne, int n, double a, double b);
