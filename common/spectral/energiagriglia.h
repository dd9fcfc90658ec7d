// energiagriglia(ne, n, a, b): point ne of an even grid of n points from a to b,
// ((n-1-ne) a + ne b) / (n-1); a single-point grid (n == 1) is a.
#pragma once

double energiagriglia(int ne, int n, double a, double b);

// True when every point of that grid, every sum in its formula and every point
// times `scale` (27.2 for points written in eV) is a finite double: the largest
// of them is (n-1) max(|a|, |b|), or max(|a|, |b|) scale. O(1).
bool gridIsFinite(int n, double a, double b, double scale = 1.0);
