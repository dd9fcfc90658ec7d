// STREAM-style triad a[i] = b[i] + s * c[i] over both cores (OpenMP, static
// chunks, first-touch placement): the memory bandwidth the machine gives a
// streaming kernel, as the yardstick for the sparse product.
#pragma once

// Returns the median bandwidth in bytes per second over `reps` timed sweeps of
// arrays of n doubles, counting 24 bytes per element (two reads, one write) as
// STREAM does. Memory 24 n bytes; cost reps * n.
double triadBandwidth(long n, int reps);
