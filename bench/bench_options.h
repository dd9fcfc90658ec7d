// Command line of the benchmark.
//
//   xmultiplet_bench [--size tiny|small|full] [--dim N] [--reps R] [--pelican-nit K]
//                    [--workdir DIR] [--json FILE] [--keep]
//
// --size picks the dimension (tiny 3000, small 200000, full 2000000, the
// default); --dim sets it directly. --reps is the number of timed products
// (the chains and triads use fewer). The inputs go to a fresh temporary
// directory (or DIR), removed at the end unless --keep. Figures go to FILE,
// bench-results.json by default.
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
