// parseBenchOptions: the command line of the benchmark.
//
//   xmultiplet_bench [--size tiny|small|full] [--dim N] [--reps R] [--pelican-nit K]
//                    [--workdir DIR] [--json FILE] [--keep]
//
// Computes: the options; --size picks the dimension (tiny 3000, small 200000,
//   full 2000000, the default) and --dim sets it directly; --reps is the number
//   of timed products (the chains and triads use fewer). The inputs go to a
//   fresh temporary directory (or DIR), removed at the end unless --keep;
//   figures go to FILE, bench-results.json by default.
// Requires: argv as main receives it.
// Returns: the options, defaults for those not given.
// Throws: std::runtime_error with the usage text on a bad or incomplete item.
// Cost: O(argc).
#pragma once

#include <string>

struct BenchOptions {
  std::string size = "full";
  long dim = 2000000;
  int reps = 10;
  int pelicanNit = 100;
  std::string workdir;  // empty: a fresh temporary directory
  std::string json = "bench-results.json";
  bool keep = false;
};

// Parses argv; throws std::runtime_error with the usage text on a bad item.
BenchOptions parseBenchOptions(int argc, char** argv);
